// Arbitrary text as an arena script: started through the script host with
// the game's modules at hand, for one short run: objects of every scripted
// kind spawn (named, switchable, hideable, destroyable), frames pass with
// their contacts, area events and enable changes, one object is destroyed,
// and the script is stopped. Nothing may crash, hang, abort in Lua's panic
// handler or trip a sanitizer.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include <box2d/box2d.h>

#include "FileUtils.h"
#include "Ref.h"
#include "gameplay/GameDirector.h"
#include "gameplay/GameWorldLayer.h"
#include "gameplay/scripting/ScriptBridge.h"
#include "world/GameObjectManager.h"
#include "world/PhysicsGameObject.h"

namespace {

// An arena object as scripts see it: any type and traits, a name, a body.
class ScriptedObject : public PhysicsGameObject {
public:
    class Spec : public PhysicsGameObject::Spec {
    public:
        int type = ObjectType::UNKNOWN;
        int traits = 0;
        int create(GameDirector* director) const override { return ObjectMakers::make(*this, director, 0); }
    };
    ScriptedObject(GameDirector* director, const Spec& spec) : PhysicsGameObject(director, spec.type, spec.traits, spec) {}
    bool isEnabled() override { return enabled; }
    void setEnabled(bool value) override { enabled = value; }
    bool enabled = true;
};

struct Run {
    Run()
    {
        registerObjectKind<ScriptedObject>();
        // The modules from the sources: the same files the data tree copies.
        const std::filesystem::path modules = std::filesystem::path(__FILE__).parent_path() / "../../data/lua";
        cocos2d::FileUtils::getInstance()->addSearchPath(std::filesystem::weakly_canonical(modules).string(), true);
        layer = GameWorldLayer::create();
        layer->retain();
        ScriptLimits::Settings limits;
        limits.instructionBudget = 200000;
        limits.memoryLimit = size_t(16) << 20;
        ScriptBridge::setLimits(limits);
    }
    b2World world{b2Vec2(0.0f, 0.0f)};
    GameWorldLayer* layer = nullptr;
    GameDirector director;
};

int spawn(Run& run, int type, int traits, const char* name, float x, bool dynamic)
{
    ScriptedObject::Spec spec;
    spec.position = cocos2d::Vec2(x, 0.0f);
    spec.type = type;
    spec.traits = traits;
    spec.name = name;
    spec.addCircleFixture(1.0f, cocos2d::Color4B::WHITE, FixtureParams());
    spec.dynamic = dynamic;
    return spec.create(&run.director);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Run* run = new Run();
    using namespace ObjectTrait;

    run->director.init(nullptr, run->layer, &run->world);
    ScriptBridge::start(&run->director, std::string(reinterpret_cast<const char*>(data), size));
    const int player = spawn(*run, ObjectType::PLAYER, DESTROYABLE | COLLIDABLE, "", 0.0f, true);
    run->director.setPlayer(static_cast<unsigned int>(player));
    const int door = spawn(*run, ObjectType::ARENA, SWITCHABLE | HIDEABLE, "door", 5.0f, false);
    const int sensor = spawn(*run, ObjectType::SENSOR, SWITCHABLE | HIDEABLE | COLLIDABLE, "gate", 1.5f, false);
    const int nest = spawn(*run, ObjectType::SPAWN_POINT, SWITCHABLE | HIDEABLE | DESTROYABLE, "nest", -5.0f, false);
    const int drone = spawn(*run, ObjectType::DRONE, DESTROYABLE | STUNABLE | COLLIDABLE, "", 1.0f, true);
    GameObjectManager* objects = run->director.getObjectManager();
    for (int frame = 0; frame < 4; ++frame) {
        run->director.update(1.0f / 60.0f);
        objects->notifyActionListeners(&GameObjectActionListener::onAreaEntered, sensor, player);
        objects->notifyActionListeners(&GameObjectActionListener::onInsideArea, sensor, drone);
        objects->notifyActionListeners(&GameObjectActionListener::onStunned, drone, 0.5f);
    }
    objects->setObjectEnabled(nest, false);
    objects->setObjectVisible(door, false);
    if (objects->getObject(drone))
        objects->destroyObject(drone);
    run->director.update(1.0f / 60.0f);
    ScriptBridge::stop();
    run->director.reset();
    run->director.releaseManagers();
    for (b2Body* body = run->world.GetBodyList(); body;) {
        b2Body* next = body->GetNext();
        run->world.DestroyBody(body);
        body = next;
    }
    cocos2d::AutoreleasePool::getCurrentPool()->clear();
    return 0;
}
