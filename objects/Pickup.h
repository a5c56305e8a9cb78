#pragma once

#include "Types.h"
#include "app/StateMachine.h"
#include "world/PhysicsGameObject.h"
#include "world/WorldQuery.h"

// The life of a plasma pickup.
enum class PickupStateId { IDLE = 0, APPEAR = 1, ALIVE = 2, COLLECTED = 3, EXPIRED = 4, DEAD = 5 };

// A plasma orb thrown out by a dying drone. It flies out leaving a fading
// trail, settles and waits, spiked, for a collector to come near; then it
// flies into the collector and reports the collection (the collector's
// listener pays the plasma), or it fades away after a few seconds.
// Pickups bounce off walls, gravitons and debris and pass through the
// player and the drones.
class Pickup : public PhysicsGameObject {
public:
    class Spec : public PhysicsGameObject::Spec {
    public:
        explicit Spec(cocos2d::Vec2 position);
        int createSpawned(GameDirector* director, int spawnerId) const override;
        int create(GameDirector* director) const override;

        float collectRadius = 15.0f;
        int collectorType = ObjectType::PLAYER; // UNKNOWN: anything collects
        float collectedDuration = 1.0f;
        float aliveDuration = 4.0f;
        float appearDuration = 1.25f;
        float expireDuration = 0.33f;
        cocos2d::Vec2 velocity; // the launch impulse is 3.5 times this
    };

    static constexpr int kSpikesTag = 1;
    static constexpr float kLaunchImpulse = 3.5f;

    Pickup(GameDirector* director, const Spec& spec);
    ~Pickup() override;

    void onAddedToWorld() override;
    void update(float dt) override;
    virtual void buildStateMachine();
    void spawnTrail(cocos2d::Vec2 from, cocos2d::Vec2 to, cocos2d::Color3B colour, float opacity, float duration);

    PickupStateId getStateId() const;
    int getCollectorId() const { return collectorId; }
    const Spec& getSpec() const { return spec; }

private:
    using Machine = StateMachine<PickupStateId>;
    void addSpikes();
    void searchCollector();
    void flyToCollector(float progress);

    Spec spec;
    Machine machine;
    cocos2d::Vec2 lastTrailPoint;
    RadialWorldQuery collectQuery;
    int collectorId = 0;
};
