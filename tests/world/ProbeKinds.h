#pragma once

// Small object and controller kinds for driving the framework: they log
// every hook and event they hear, in order, into one shared log.

#include <functional>
#include <string>
#include <vector>

#include "world/GameObjectActionListener.h"
#include "world/GameObjectManager.h"
#include "world/PhysicsGameObject.h"

using EventLog = std::vector<std::string>;

class RecordingListener : public GameObjectActionListener {
public:
    RecordingListener(std::string name_, EventLog& log_) : name(std::move(name_)), log(log_) {}

    void onDestroyed(int id) override { say("destroyed", id); }
    void onSplit(int id) override { say("split", id); }
    void onEnabledChanged(int id, bool enabled) override { say(enabled ? "enabled" : "disabled", id); }
    void onStunned(int id, float) override { say("stunned", id); }
    void onSpawned(int spawnerId, int newId, const GameObject::Spec*) override
    {
        log.push_back(name + ":spawned " + std::to_string(spawnerId) + "->" + std::to_string(newId));
    }
    void onVisibilityChanged(int id, bool visible) override { say(visible ? "shown" : "hidden", id); }
    void onCollision(int id, int otherId, int, const cocos2d::Vec2& velocity, const cocos2d::Vec2& point) override
    {
        log.push_back(name + ":collision " + std::to_string(id) + "-" + std::to_string(otherId));
        lastVelocity = velocity;
        lastPoint = point;
    }
    bool wantsContactPoint() const override { return wantsPoint; }

    std::string name;
    EventLog& log;
    bool wantsPoint = true;
    cocos2d::Vec2 lastVelocity;
    cocos2d::Vec2 lastPoint;

private:
    void say(const char* what, int id) { log.push_back(name + ":" + what + " " + std::to_string(id)); }
};

class ProbeObject : public PhysicsGameObject {
public:
    class Spec : public PhysicsGameObject::Spec {
    public:
        int type = ObjectType::UNKNOWN;
        int traits = 0;
        EventLog* log = nullptr;
        bool wantsPoint = true;
        // Runs inside the object's per-step update.
        std::function<void(ProbeObject&)> onUpdate;
        std::function<void(ProbeObject&)> onDestroyHook;

        int create(GameDirector* director) const override { return ObjectMakers::make(*this, director, 0); }
    };

    ProbeObject(GameDirector* director, const Spec& spec_)
        : PhysicsGameObject(director, spec_.type, spec_.traits, spec_), spec(spec_)
    {
    }
    ~ProbeObject() override { say("gone"); }

    void update(float dt) override
    {
        PhysicsGameObject::update(dt);
        ++updates;
        if (spec.onUpdate)
            spec.onUpdate(*this);
        updateControllers(dt);
    }
    bool isEnabled() override { return enabled; }
    void setEnabled(bool value) override
    {
        enabled = value;
        say("setEnabled");
    }
    void setHidden(bool value) override
    {
        PhysicsGameObject::setHidden(value);
        say("setHidden");
    }
    void onDestroy() override
    {
        say("onDestroy");
        if (spec.onDestroyHook)
            spec.onDestroyHook(*this);
    }
    void onSplit() override { say("onSplit"); }
    void onChildSpawned(int childId, bool) override { say("onChildSpawned " + std::to_string(childId)); }
    void onAddedToWorld() override { say("onAddedToWorld"); }
    void onRemovedFromWorld() override
    {
        ++removals;
        say("onRemovedFromWorld");
        PhysicsGameObject::onRemovedFromWorld();
    }
    void onContact(b2Fixture* own, int otherId, int, const cocos2d::Vec2& velocity, const cocos2d::Vec2& point) override
    {
        say("onContact " + std::to_string(otherId));
        ++contacts;
        lastOwnFixture = own;
        lastVelocity = velocity;
        lastPoint = point;
    }
    bool wantsContactPoint() const override { return spec.wantsPoint; }

    Spec spec;
    bool enabled = true;
    int updates = 0;
    int removals = 0;
    int contacts = 0;
    b2Fixture* lastOwnFixture = nullptr;
    cocos2d::Vec2 lastVelocity;
    cocos2d::Vec2 lastPoint;

private:
    void say(const std::string& what)
    {
        if (spec.log)
            spec.log->push_back("P" + std::to_string(getId()) + ":" + what);
    }
};

// Counts its steps per object; shared when its Spec is named.
class ProbeController : public GameObjectController {
public:
    class Spec : public GameObjectController::Spec {
    public:
        GameObjectController* create(GameObject* owner) const override { return ControllerMakers::make(*this, owner); }
    };

    ProbeController(GameDirector* director, const Spec&) : GameObjectController(director) { ++alive; }
    ~ProbeController() override { --alive; }
    void update(GameObject* object, float) override { stepped.push_back(object->getId()); }

    std::vector<unsigned int> stepped;
    static inline int alive = 0;
};

// The probe kinds register the way the arena kinds do.
inline const bool probeKindsRegistered = (registerObjectKind<ProbeObject>(), registerControllerKind<ProbeController>(), true);

inline ProbeObject::Spec probeSpec(int traits, EventLog* log = nullptr, cocos2d::Vec2 position = cocos2d::Vec2())
{
    ProbeObject::Spec spec;
    spec.traits = traits;
    spec.log = log;
    spec.position = position;
    return spec;
}

// A body for a probe: a circle of `radius`.
inline void giveCircle(ProbeObject::Spec& spec, float radius, bool dynamic = true)
{
    spec.addCircleFixture(radius, cocos2d::Color4B::WHITE, FixtureParams());
    spec.dynamic = dynamic;
}
