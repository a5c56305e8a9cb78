// One frame of the object framework: the director's fixed steps over many
// physics objects that touch each other (object updates with a controller
// each, contact reports to a listener, the physics step, interpolation).
// Run by hand: ./bench_objects

#include <benchmark/benchmark.h>

#include <memory>

#include <box2d/box2d.h>

#include "Ref.h"
#include "gameplay/GameDirector.h"
#include "gameplay/GameWorldLayer.h"
#include "world/GameObjectManager.h"
#include "world/PhysicsGameObject.h"

namespace {

class Ball : public PhysicsGameObject {
public:
    using Spec = PhysicsGameObject::Spec;
    Ball(GameDirector* director, const Spec& spec)
        : PhysicsGameObject(director, ObjectType::DEBRIS, ObjectTrait::COLLIDABLE, spec)
    {
    }
    void update(float dt) override
    {
        PhysicsGameObject::update(dt);
        updateControllers(dt);
    }
};

// Pushes every ball it is attached to towards the middle.
class Pull : public GameObjectController {
public:
    struct Spec : GameObjectController::Spec {
        GameObjectController* create(GameObject*) const override { return nullptr; }
    };
    Pull(GameDirector* director, const Spec&) : GameObjectController(director) {}
    void update(GameObject* object, float) override
    {
        b2Body* body = object->getBody();
        body->ApplyForceToCenter(-body->GetPosition(), true);
    }
};

struct Counter : GameObjectActionListener {
    long collisions = 0;
    void onCollision(int, int, int, const cocos2d::Vec2&, const cocos2d::Vec2&) override { ++collisions; }
};

void BM_ObjectFrame(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    auto world = std::make_unique<b2World>(b2Vec2(0, 0));
    GameWorldLayer* layer = GameWorldLayer::create();
    layer->retain();
    auto director = std::make_unique<GameDirector>();
    director->init(nullptr, layer, world.get());
    GameObjectManager* manager = director->getObjectManager();
    Counter counter;
    manager->addActionListener(&counter);
    Pull::Spec pull;
    pull.name = "pull";
    const int side = 1 + static_cast<int>(std::sqrt(static_cast<float>(count)));
    for (int i = 0; i < count; ++i) {
        Ball::Spec spec(cocos2d::Vec2(static_cast<float>(i % side) * 1.1f - side * 0.55f,
                                      static_cast<float>(i / side) * 1.1f - side * 0.55f));
        spec.addCircleFixture(0.5f, cocos2d::Color4B::WHITE, FixtureParams());
        const int id = manager->createObject<Ball>(spec);
        manager->createController<Pull>(manager->getObject(id), pull);
    }
    for (int i = 0; i < 120; ++i) // let them pack together
        director->update(1.0f / 60.0f);
    for (auto _ : state)
        director->update(1.0f / 60.0f);
    state.counters["contacts"] = static_cast<double>(manager->getContactCount());
    manager->removeActionListener(&counter);
    director.reset();
    layer->release();
    world.reset();
    cocos2d::AutoreleasePool::getCurrentPool()->clear();
}
BENCHMARK(BM_ObjectFrame)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
