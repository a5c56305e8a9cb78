#pragma once

#include <cstdint>

#include "Vec2.h"
#include "world/GameObject.h"

// Hears game-object events; every operation does nothing unless overridden.
// Events name objects by id, so a listener may outlive what it hears about
// and look it up again through the object manager. Whoever registers a
// listener keeps it alive and removes it before it goes.
class GameObjectActionListener {
public:
    GameObjectActionListener() : serial(nextSerial()) {}
    // A copy is another listener: it takes a place of its own in the order.
    GameObjectActionListener(const GameObjectActionListener&) : serial(nextSerial()) {}
    GameObjectActionListener& operator=(const GameObjectActionListener&) { return *this; }
    virtual ~GameObjectActionListener() = default;

    // Where the listener stands among all listeners made in the process:
    // listeners hear in this order (see MadeOrder).
    uint64_t getSerial() const { return serial; }

    virtual void onDestroyed(int id) {}
    virtual void onSplit(int id) {}
    virtual void onEnabledChanged(int id, bool enabled) {}
    virtual void onStunned(int id, float duration) {}
    // `spec` is valid only during the call; spawnerId 0: no spawner.
    virtual void onSpawned(int spawnerId, int newId, const GameObject::Spec* spec) {}
    virtual void onVisibilityChanged(int id, bool visible) {}
    // Sent once for each touching object, with that object first.
    virtual void onCollision(int id, int otherId, int otherType, const cocos2d::Vec2& relativeVelocity,
                             const cocos2d::Vec2& point) {}
    // Whether onCollision reads its relativeVelocity and point. They come
    // from the contact's manifold, which the manager works out only once
    // someone hearing the contact wants them; a listener that answers false
    // may be given zero vectors. The answer must not change while the
    // listener listens: the manager keeps its own listeners' answers.
    virtual bool wantsContactPoint() const { return true; }
    virtual void onAreaEntered(int sensorId, int objectId) {}
    virtual void onAreaLeft(int sensorId, int objectId) {}
    virtual void onInsideArea(int sensorId, int objectId) {}
    virtual void onPickupCollected(int pickupId, int collectorId) {}

private:
    static uint64_t nextSerial();
    const uint64_t serial;
};

