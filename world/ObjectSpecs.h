#pragma once

#include <list>
#include <memory>

#include "Types.h"
#include "Vec2.h"
#include "effects/GravityBurstControllerSpec.h"
#include "effects/ParticleEffectSpec.h"
#include "world/DroneBehaviourSpecs.h"
#include "world/GameObject.h"
#include "world/GameObjectController.h"
#include "world/PhysicsGameObject.h"

class b2CircleShape;

// The descriptions of the arena's object kinds, filled by the arena loader
// and the drone catalogue. Each kind (in objects/) names its description as
// its Spec and registers how it is made; `create` goes through that
// registry, so until a kind has registered its Specs make nothing and
// return 0.
//
// Specs that own other Specs are not copyable, so no copy can free them a
// second time.

// A graviton's pull: bodies within influenceRadius are drawn with power,
// weakened with distance by falloffFactor. Every new description draws its
// values anew, so gravitons left at the defaults differ.
class GravitonControllerSpec : public GameObjectController::Spec {
public:
    float influenceRadius; // 6 to 16
    float power;           // 400 to 800
    float falloffFactor;   // 0.7 to 1.2

    GravitonControllerSpec();
    GameObjectController* create(GameObject* owner) const override;
};

// A drone's steering chain, run in list order every step.
class DroneControllerSpec : public GameObjectController::Spec {
public:
    std::list<DroneBehaviourSpec*> behaviours; // owned

    DroneControllerSpec() = default;
    DroneControllerSpec(const DroneControllerSpec&) = delete;
    DroneControllerSpec& operator=(const DroneControllerSpec&) = delete;
    ~DroneControllerSpec() override;

    GameObjectController* create(GameObject* owner) const override;

    // The links the drone catalogue builds its chains of; each appends one
    // description and returns it. A wrapper takes its inner description.
    BehaviourDistanceActivatorSpec* addDistanceActivator();
    AccelerationBehaviourSpec* addAcceleration(float rampTime, float rampExponent);
    BehaviourDistanceTimeMultiplierSpec* addDistanceTimeMultiplier(std::unique_ptr<DroneBehaviourSpec> inner,
                                                                   int nearDistance, int farDistance,
                                                                   float nearMultiplier, float farMultiplier);
    AccelerationBehaviourSpec* addAccelerationRamp2(float rampExponent);
    LazyTrackingBehaviourSpec* addLazyTracking(float smoothing);
    BehaviourDistanceLimiterSpec* addDistanceLimiter(std::unique_ptr<DroneBehaviourSpec> inner, float maxDistance);
    BehaviourDistanceLimiterSpec* addDistanceBand(std::unique_ptr<DroneBehaviourSpec> inner, float minDistance,
                                                  float maxDistance);
    BurstBehaviourSpec* addBurstAtAnyRange(float triggerDistance);
    AccelerationBehaviourSpec* addAccelerationRamp4(float angularImpulse, float rampExponent);
    BurstBehaviourSpec* addAvoidableBurst(float avoidanceTime);
    // A life limit of `seconds` at the end of the chain (not kept when
    // skipped).
    LifeDurationLimiterSpec* addLifeLimit(float seconds);
    // The same for owners that set their limit again at every run (spawn
    // points, bubble traps): the chain's own limiter takes the new time
    // when it has one, so restarts don't pile limiters up.
    LifeDurationLimiterSpec* setLifeLimit(float seconds);

private:
    template <class T>
    T* append(T* spec)
    {
        behaviours.push_back(spec);
        return spec;
    }
};

class DebrisSpec : public GameObject::Spec {
public:
    float radius = 5.0f;
    int splitCount = 4;
    bool splitWithCentre = false;
    bool isSpiky = false;
    // Contact speed (|vx| + |vy| of the relative velocity) above which it
    // pops; half of it against the player.
    float popSpeed = 12.0f;
    float density = 0.3f;
    float friction = 0.1f;
    float restitution = 0.2f;
    float angularDamping = 5.0f;
    float linearDamping = 0.3f;
    // Seconds after it is made during which it can't pop.
    float popDelay = 0.5f;
    // Applied once to the new body's centre as a force (fragments fly
    // apart); a velocity of that size would hit the physics speed cap.
    cocos2d::Vec2 initialVelocity;

    DebrisSpec();
    int create(GameDirector* director) const override;
    // The circle of its body, false when Box2D could not place or weigh it
    // (then it gets none).
    bool bodyShape(b2CircleShape& out) const;
    bool bodyReach(BodyReach& out) const override;
};

// A drone: a body, a steering chain (the controller Spec of the base, owned
// here) and optional particles.
class DroneSpec : public PhysicsGameObject::Spec {
public:
    float hitPoints = 0.0f; // kept by the drone as a whole number
    // The share of every stun time the drone ignores.
    float stunResistance = 0.0f;
    // Seconds the drone waits after being enabled.
    float activationDelay = 0.0f;
    // Pickups dropped when it is destroyed.
    int pickupCount = 1;
    std::unique_ptr<ParticleEffectSpec> particles; // none: no particles

    DroneSpec();
    DroneSpec(const DroneSpec&) = delete;
    DroneSpec& operator=(const DroneSpec&) = delete;
    // Frees the controller Spec.
    ~DroneSpec() override;

    int create(GameDirector* director) const override;
    // Files the drone with its spawner, which hears of its child.
    int createSpawned(GameDirector* director, int spawnerId) const override;
};

// Releases `count` drones when the player breaks it.
class BubbleTrapSpec : public GameObject::Spec {
public:
    std::unique_ptr<DroneSpec> droneSpec; // serves every drone it releases
    float ruptureThreshold = 10.0f;
    float enablingDelay = 0.8f;
    float radiusPadding = 0.0f;
    int count = 3;
    bool isSpiky = false;
    int bonusPoints = 50;
    float lifeLimit = 0.0f;

    // Leaves the drone Spec where it is.
    BubbleTrapSpec(float x, float y, std::unique_ptr<DroneSpec> droneSpec);
    BubbleTrapSpec(const BubbleTrapSpec&) = delete;
    BubbleTrapSpec& operator=(const BubbleTrapSpec&) = delete;
    int create(GameDirector* director) const override;
    // The inner radius that holds `count` drones of radius droneRadius:
    // the even part on a ring, an odd one in the centre.
    static float innerRadiusFor(int count, float droneRadius);
    // The radius of its round body: the ring and the padding.
    float bodyRadius() const;
    bool bodyReach(BodyReach& out) const override;
};

// Releases drones over time; they appear where it stands.
class SpawnPointSpec : public GameObject::Spec {
public:
    std::unique_ptr<DroneSpec> droneSpec; // serves every drone it releases
    int concurrentCountLimit = 1;
    int totalLimit = 0; // 0: no limit
    float spawnDelay = 1.0f;
    float initialDelay = 0.0f;
    float lifeLimit = 0.0f;

    // Also moves the drone Spec to (x, y).
    SpawnPointSpec(float x, float y, std::unique_ptr<DroneSpec> droneSpec);
    SpawnPointSpec(const SpawnPointSpec&) = delete;
    SpawnPointSpec& operator=(const SpawnPointSpec&) = delete;
    int create(GameDirector* director) const override;
    // It has no body of its own: its drones' where they appear.
    bool bodyReach(BodyReach& out) const override;
};

class GravitonSpec : public PhysicsGameObject::Spec {
public:
    // Its pull (by value; hides the base's controller Spec pointer, which
    // gravitons leave null) and its bursts.
    GravitonControllerSpec controllerSpec;
    GravityBurstControllerSpec burstSpec;

    GravitonSpec();
    int create(GameDirector* director) const override;
};

// An area that tells of objects entering, staying and leaving.
class SensorSpec : public PhysicsGameObject::Spec {
public:
    bool isVisible = false;

    SensorSpec(); // a static body
    int create(GameDirector* director) const override;
};

// A lymph node the player infects or draws bonuses from.
class SpecialZoneSpec : public SensorSpec {
public:
    float radius = 0.0f;
    float pointBonus = 10.0f;
    float wakeUpDelay = 0.0f;
    int finishBonus = 0;
    float health = 0.0f;
    float regenSpeed = 0.0f;

    SpecialZoneSpec();
    int create(GameDirector* director) const override;
};

// An obstacle or a piece of scenery.
class StaticObjectSpec : public PhysicsGameObject::Spec {
public:
    cocos2d::Color3B colour; // black: the sprite keeps its own colours
    uint8_t opacity = 255;
    bool isVisible = true;

    StaticObjectSpec();
    int create(GameDirector* director) const override;
};
