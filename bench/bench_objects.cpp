// The object framework against a bare Box2D world doing the same physics.
//
// Both sides hold the same circles, made in the same order with the same
// body and fixture definitions, all in the world from the first step,
// pulled towards the middle by the same force every step so that they pack
// into a pile that keeps touching: the same pile, step for step (the two
// "touch" columns agree). The bare
// side applies the force and steps the world; the framework side runs the
// director's frame: the object manager's update (every object's update, a
// controller each that applies the force, the contact reports to a listener
// and to the objects' hooks), the physics step and the interpolation. The
// contact points are worked out only in the runs where the listener asks.
// Blocks of frames of the two alternate, and the ratio of their times per
// step is taken per repeat; min and median over the repeats are printed.
//
// Run by hand from a Release build:
//   ./bench_objects [--only bare|objects] [repeats [bodies[p]...]]
// A body count ending in p runs with a listener that asks for the contact
// points ("3000p" is the last row of the full run alone).
// --only times one side alone (both still settle alike), for a profiler:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*timeFrames*' ...

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

#include <box2d/box2d.h>

#include "BenchShared.h"
#include "Ref.h"
#include "gameplay/GameDirector.h"
#include "gameplay/GameWorldLayer.h"
#include "world/GameObjectManager.h"
#include "world/PhysicsGameObject.h"

namespace {

// CPU time of this thread: the machine is shared, and time spent waiting
// for a core would count against whichever side was running.
double threadMicroseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

constexpr float kRadius = 0.5f;
constexpr int kSettleFrames = 120;

// Where ball i of `count` starts: a square grid around the origin.
b2Vec2 startOf(int i, int count)
{
    const int side = 1 + static_cast<int>(std::sqrt(static_cast<float>(count)));
    return b2Vec2(static_cast<float>(i % side) * 1.1f - side * 0.55f, static_cast<float>(i / side) * 1.1f - side * 0.55f);
}

// The pull every ball gets each step.
void pull(b2Body* body) { body->ApplyForceToCenter(-body->GetPosition(), true); }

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
    // Its contact hook does nothing with the point.
    bool wantsContactPoint() const override { return false; }
};

class Pull : public GameObjectController {
public:
    struct Spec : GameObjectController::Spec {
        GameObjectController* create(GameObject*) const override { return nullptr; }
    };
    Pull(GameDirector* director, const Spec&) : GameObjectController(director) {}
    void update(GameObject* object, float) override { pull(object->getBody()); }
};

// Counts the reports, as a score keeper would; asked for, it also reads
// the contact point, as an effect at the point would.
struct Counter : GameObjectActionListener {
    bool readsPoint = false;
    long collisions = 0;
    float sum = 0.0f;
    void onCollision(int, int, int, const cocos2d::Vec2& velocity, const cocos2d::Vec2& point) override
    {
        ++collisions;
        if (readsPoint)
            sum += point.x + velocity.y;
    }
    bool wantsContactPoint() const override { return readsPoint; }
};

// The same balls in a world of their own, stepped by hand.
class BareScene {
public:
    explicit BareScene(int count) : world(b2Vec2(0.0f, 0.0f))
    {
        world.SetAutoClearForces(false);
        b2CircleShape circle;
        circle.m_radius = kRadius;
        b2FixtureDef fixture = fixtureDefOf(FixtureParams());
        fixture.shape = &circle;
        for (int i = 0; i < count; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = startOf(i, count);
            b2Body* body = world.CreateBody(&def);
            body->CreateFixture(&fixture);
            body->SetLinearDamping(0.0f);
            body->SetAngularDamping(0.0f);
            bodies.push_back(body);
        }
    }
    // One frame as the director takes it: each step's forces act in that
    // step alone. At 60 fps that is one step.
    void frame(int steps = 1)
    {
        for (int i = 0; i < steps; ++i) {
            for (b2Body* body : bodies)
                pull(body);
            world.Step(GameDirector::kStep, 8, 5);
            world.ClearForces();
        }
    }
    int touching() const { return countTouching(world); }

    static int countTouching(const b2World& world)
    {
        int n = 0;
        for (const b2Contact* c = world.GetContactList(); c; c = c->GetNext())
            n += c->IsTouching() ? 1 : 0;
        return n;
    }

private:
    b2World world;
    std::vector<b2Body*> bodies;
};

// The balls as game objects, stepped by the game director.
class ObjectScene {
public:
    ObjectScene(int count, bool readsPoint) : world(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f)))
    {
        counter.readsPoint = readsPoint;
        layer = GameWorldLayer::create();
        layer->retain();
        director = std::make_unique<GameDirector>();
        director->init(nullptr, layer, world.get());
        GameObjectManager* manager = director->getObjectManager();
        manager->addActionListener(&counter);
        // Every ball comes into the world as it is made, as on the bare
        // side: left to the usual bounds, the last of a large grid would
        // wait out of it for a step, and the two piles would part.
        GameObjectManager::StepBounds bounds = manager->getStepBounds();
        bounds.newContactsPerStep = bounds.contacts = 1000000;
        manager->setStepBounds(bounds);
        Pull::Spec pullSpec;
        pullSpec.name = "pull";
        for (int i = 0; i < count; ++i) {
            const b2Vec2 at = startOf(i, count);
            Ball::Spec spec(cocos2d::Vec2(at.x, at.y));
            spec.addCircleFixture(kRadius, cocos2d::Color4B::WHITE, FixtureParams());
            const int id = manager->createObject<Ball>(spec);
            manager->createController<Pull>(manager->getObject(id), pullSpec);
        }
    }
    ~ObjectScene()
    {
        director->getObjectManager()->removeActionListener(&counter);
        director.reset();
        layer->release();
        world.reset();
        cocos2d::AutoreleasePool::getCurrentPool()->clear();
    }
    // The run's first frame, as the scene's start takes it: a short one, of
    // one step. A full frame first owes a second step at once, which the
    // director takes or drops by the frame's counted work (a whole grid of
    // new contacts is more than a frame takes): the pile would follow that
    // budget, not the balls.
    int start() { return frame(0.001f); }
    // Returns the physics steps the frame took.
    int frame(float dt = GameDirector::kStep)
    {
        director->update(dt);
        stepsTaken += director->getFrameSteps();
        return director->getFrameSteps();
    }
    int touching() const { return BareScene::countTouching(*world); }

    long stepsTaken = 0;

private:
    std::unique_ptr<b2World> world;
    GameWorldLayer* layer = nullptr;
    std::unique_ptr<GameDirector> director;
    Counter counter;
};

// Kept out of line, so that a profiler can count just the timed frames.
template <class Scene>
__attribute__((noinline)) double timeFrames(Scene& scene, int frames)
{
    const double start = threadMicroseconds();
    for (int i = 0; i < frames; ++i)
        scene.frame();
    return threadMicroseconds() - start;
}

double minimum(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

// Which sides run timed: both, or one alone (--only).
enum class Sides { BOTH, BARE, OBJECTS };

void run(int count, bool readsPoint, int repeats, Sides sides)
{
    // Short blocks, many repeats: the two blocks of a repeat run close
    // together, so whatever else the machine does hits both alike.
    const int frames = std::max(5, 30000 / count);
    BareScene bare(count);
    ObjectScene objects(count, readsPoint);
    // The bare world takes as many steps as the director did, so both
    // piles stay alike.
    bare.frame(objects.start());
    for (int i = 0; i < kSettleFrames; ++i)
        bare.frame(objects.frame());
    if (sides != Sides::BOTH) {
        // One side alone: its blocks, with steps and time per step.
        const long stepsBefore = objects.stepsTaken;
        double us = 0.0;
        for (int r = 0; r < repeats; ++r)
            us += sides == Sides::BARE ? timeFrames(bare, frames) : timeFrames(objects, frames);
        const long steps = sides == Sides::BARE ? static_cast<long>(repeats) * frames : objects.stepsTaken - stepsBefore;
        std::printf("%6d %5s only %s: %ld steps, %.1f us per step\n", count, readsPoint ? "yes" : "no",
                    sides == Sides::BARE ? "bare" : "objects", steps, us / static_cast<double>(steps));
        return;
    }
    // One untimed block each, so the first timed one starts warm too.
    timeFrames(bare, frames);
    timeFrames(objects, frames);
    std::vector<double> bareTimes, objectTimes, ratios;
    for (int r = 0; r < repeats; ++r) {
        // Alternate which goes first, so drift on the machine hits both.
        double bareUs = 0.0, objectUs = 0.0;
        const long stepsBefore = objects.stepsTaken;
        if (r % 2 == 0) {
            bareUs = timeFrames(bare, frames);
            objectUs = timeFrames(objects, frames);
        } else {
            objectUs = timeFrames(objects, frames);
            bareUs = timeFrames(bare, frames);
        }
        const double bareStep = bareUs / frames;
        const double objectStep = objectUs / static_cast<double>(objects.stepsTaken - stepsBefore);
        bareTimes.push_back(bareStep);
        objectTimes.push_back(objectStep);
        ratios.push_back(objectStep / bareStep);
    }
    std::printf("%6d %5s %9d %9d %10.1f %10.1f %10.1f %10.1f %7.3f %7.3f\n", count, readsPoint ? "yes" : "no",
                bare.touching(),
                objects.touching(), minimum(bareTimes), bench::median(bareTimes), minimum(objectTimes),
                bench::median(objectTimes), minimum(ratios), bench::median(ratios));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    Sides sides = Sides::BOTH;
    if (argc > 2 && std::strcmp(argv[1], "--only") == 0) {
        if (std::strcmp(argv[2], "bare") == 0) {
            sides = Sides::BARE;
        } else if (std::strcmp(argv[2], "objects") == 0) {
            sides = Sides::OBJECTS;
        } else {
            std::fprintf(stderr, "bench_objects: --only takes bare or objects\n");
            return 2;
        }
        argv[2] = argv[0];
        argv += 2;
        argc -= 2;
    }
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;
    std::printf("Objects + physics vs a bare b2World, CPU microseconds per step (%d repeats)\n", repeats);
    std::printf("%6s %5s %9s %9s %10s %10s %10s %10s %7s %7s\n", "bodies", "point", "touch", "touch", "bare",
                "bare", "objects", "objects", "ratio", "ratio");
    std::printf("%6s %5s %9s %9s %10s %10s %10s %10s %7s %7s\n", "", "asked", "bare", "objects", "min", "median",
                "min", "median", "min", "median");
    // Without a listener that wants contact points at every size, then with
    // one; body counts on the command line run without, or with when they
    // end in p.
    std::vector<std::pair<int, bool>> runs;
    for (int i = 2; i < argc; ++i) {
        const size_t length = std::strlen(argv[i]);
        runs.emplace_back(std::max(1, std::atoi(argv[i])), length > 0 && argv[i][length - 1] == 'p');
    }
    if (runs.empty())
        runs = {{100, false}, {300, false}, {1000, false}, {3000, false}, {300, true}, {3000, true}};
    for (const auto& [count, readsPoint] : runs)
        run(count, readsPoint, repeats, sides);
    return 0;
}
