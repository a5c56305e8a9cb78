// Arbitrary bytes as an arena document: read by the arena loader into an
// arena of Specs, the walls built from its outlines, and every physics
// description made into a body in a real world that then steps. Nothing may
// crash, hang, abort inside Box2D or RapidJSON, or trip a sanitizer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "Ref.h"
#include "gameplay/GameDirector.h"
#include "gameplay/GameWorldLayer.h"
#include "world/ArenaLoader.h"
#include "world/ArenaObjectSpec.h"
#include "world/PhysicsGameObject.h"

namespace {

// A body from a Spec and nothing else, as every physics kind starts.
class Body : public PhysicsGameObject {
public:
    Body(GameDirector* director, const Spec& spec) : PhysicsGameObject(director, 1, 0, spec) {}
};

struct Run {
    Run()
    {
        layer = GameWorldLayer::create();
        layer->retain();
        director.init(nullptr, layer, &world);
    }
    b2World world{b2Vec2(0.0f, 0.0f)};
    GameWorldLayer* layer = nullptr;
    GameDirector director;
};

void buildBodies(Run& run, const Arena& arena)
{
    std::vector<b2Body*> walls;
    std::vector<Body*> bodies;
    for (GameObject::Spec* spec : arena.specs) {
        if (auto* wallsSpec = dynamic_cast<ArenaObjectSpec*>(spec)) {
            for (const Polyline* polyline : wallsSpec->polylines) {
                std::vector<b2Vec2> points;
                for (const cocos2d::Vec2& p : polyline->points)
                    points.emplace_back(p.x, p.y);
                walls.push_back(createWallBody(&run.world, FixtureParams(), points, polyline->closed,
                                               polyline->external));
            }
        } else if (auto* physics = dynamic_cast<PhysicsGameObject::Spec*>(spec)) {
            PhysicsGameObject::Spec copy(*physics);
            copy.texture.clear(); // no image lookups for made-up names
            bodies.push_back(new Body(&run.director, copy));
        }
    }
    for (int i = 0; i < 3; ++i)
        run.world.Step(1.0f / 60.0f, 8, 5);
    for (Body* body : bodies) {
        body->update(1.0f / 60.0f);
        body->onRemovedFromWorld();
        body->release();
    }
    for (b2Body* wall : walls)
        run.world.DestroyBody(wall);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Run* run = new Run();

    Arena arena(nullptr);
    std::string error;
    if (ArenaLoader::parseDocument(std::string(reinterpret_cast<const char*>(data), size), arena, &error)) {
        arena.getBounds();
        arena.addWallsSpec();
        buildBodies(*run, arena);
    }
    cocos2d::AutoreleasePool::getCurrentPool()->clear();
    return 0;
}
