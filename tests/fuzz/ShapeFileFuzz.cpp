// Arbitrary bytes as a physics-outline file: parsed the way the shape cache
// parses one, scaled the way static obstacles scale theirs, and built into
// bodies in a real physics world that then steps. Nothing may crash, abort
// inside Box2D or trip a sanitizer.
#include <cstddef>
#include <cstdint>
#include <string>

#include <box2d/box2d.h>

#include "Ref.h"
#include "gameplay/GameDirector.h"
#include "gameplay/GameWorldLayer.h"
#include "world/PhysicsGameObject.h"
#include "world/ShapeCache.h"

namespace {

// The plainest physics object: a body from a Spec, nothing else.
class Outline : public PhysicsGameObject {
public:
    Outline(GameDirector* director, const Spec& spec) : PhysicsGameObject(director, 4, 0, spec) {}
};

// One run's world for every input; kept for the whole process.
struct Run {
    Run()
    {
        layer = GameWorldLayer::create();
        layer->retain();
        director.init(nullptr, layer, &world);
    }
    b2World world{b2Vec2(0.0f, -10.0f)};
    GameWorldLayer* layer = nullptr;
    GameDirector director;
};

void buildAndStep(Run& run, const PhysicsGameObject::Spec& spec)
{
    auto* outline = new Outline(&run.director, spec);
    outline->getRadius();
    run.world.Step(1.0f / 60.0f, 8, 5);
    outline->update(1.0f / 60.0f);
    outline->interpolate(0.5f);
    outline->onRemovedFromWorld();
    outline->release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Run* run = new Run();

    PhysicsGameObject::Spec spec;
    FixtureParams params;
    params.density = 1.5f;
    std::string problem;
    ShapeCache::readShapeText(std::string(reinterpret_cast<const char*>(data), size), params, spec, &problem);
    // No image lookups for made-up names.
    spec.texture.clear();
    spec.getBoundingRadius();
    buildAndStep(*run, spec);

    PhysicsGameObject::Spec scaled(spec);
    scaled.scale(3.5f, 0.25f);
    scaled.dynamic = false;
    buildAndStep(*run, scaled);

    cocos2d::AutoreleasePool::getCurrentPool()->clear();
    return 0;
}
