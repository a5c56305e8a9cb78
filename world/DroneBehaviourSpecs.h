#pragma once

#include <memory>

#include "world/SpecRegistry.h"

class DroneBehaviour;

// The descriptions of the links of a drone's steering chain. The drone
// controller makes one behaviour per description, in chain order, and each
// behaviour keeps a copy of its description; the wrappers also make their
// inner behaviour from `inner`.
class DroneBehaviourSpec {
public:
    DroneBehaviourSpec() = default;
    DroneBehaviourSpec(const DroneBehaviourSpec&) = default;
    DroneBehaviourSpec& operator=(const DroneBehaviourSpec&) = default;
    virtual ~DroneBehaviourSpec() = default;

    // A new behaviour (the caller owns it), once the behaviour kind of this
    // description has registered how it is made; until then null.
    virtual DroneBehaviour* create() const;
};

// Sets how hard the drone pushes: acceleration × min(t / rampTime, 1) ^
// rampExponent (no ramp when rampTime is 0), with a constant spin.
class AccelerationBehaviourSpec : public DroneBehaviourSpec {
public:
    float acceleration = 0.0f;
    float angularImpulse = 0.0f;
    float rampTime = 0.0f;
    float rampExponent = 1.0f;

    AccelerationBehaviourSpec() = default;
    AccelerationBehaviourSpec(float acceleration, float angularImpulse, float rampTime, float rampExponent);
};

// Steers straight at the player.
class SimpleTrackingBehaviourSpec : public DroneBehaviourSpec {};

// Steers at the player; beyond lazyDistance the new heading is blended
// with the last one by smoothing.
class LazyTrackingBehaviourSpec : public DroneBehaviourSpec {
public:
    float lazyDistance = 0.0f;
    float smoothing = 1.0f;

    LazyTrackingBehaviourSpec() = default;
    LazyTrackingBehaviourSpec(float lazyDistance, float smoothing);
};

// Steers at where the player will be: position + velocity × lookAhead × dt.
class PredictiveTrackingBehaviourSpec : public DroneBehaviourSpec {
public:
    float lookAhead = 0.0f;

    PredictiveTrackingBehaviourSpec() = default;
    explicit PredictiveTrackingBehaviourSpec(float lookAhead);
};

// Charges while the player is nearer than triggerDistance, waits
// releaseDelay, then bursts towards the player (or along its motion). With
// avoidanceTime above 0 the player earns points for dodging it.
class BurstBehaviourSpec : public DroneBehaviourSpec {
public:
    float chargeTime = 0.0f;
    float triggerDistance = 0.0f;
    float burstImpulse = 0.0f;
    float avoidanceTime = 0.0f;
    float releaseDelay = 0.2f;
    bool aimAlongMotion = false;

    BurstBehaviourSpec() = default;
    BurstBehaviourSpec(float chargeTime, float triggerDistance, float burstImpulse, float avoidanceTime,
                       float releaseDelay, bool aimAlongMotion);
};

// Runs `inner` only while minDistance <= distance to the player < maxDistance.
// The inner description is shared by every copy and freed with the last.
class BehaviourDistanceLimiterSpec : public DroneBehaviourSpec {
public:
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    std::shared_ptr<const DroneBehaviourSpec> inner;

    BehaviourDistanceLimiterSpec() = default;
    BehaviourDistanceLimiterSpec(float minDistance, float maxDistance, std::shared_ptr<const DroneBehaviourSpec> inner);
};

// Runs `inner` with its step time scaled from nearMultiplier at nearDistance
// to farMultiplier at farDistance.
class BehaviourDistanceTimeMultiplierSpec : public DroneBehaviourSpec {
public:
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
    float nearMultiplier = 1.0f;
    float farMultiplier = 1.0f;
    std::shared_ptr<const DroneBehaviourSpec> inner;

    BehaviourDistanceTimeMultiplierSpec() = default;
    BehaviourDistanceTimeMultiplierSpec(float nearDistance, float farDistance, float nearMultiplier,
                                        float farMultiplier, std::shared_ptr<const DroneBehaviourSpec> inner);
};

// A gate: the links after it wait until the player has come within
// activationDistance.
class BehaviourDistanceActivatorSpec : public DroneBehaviourSpec {
public:
    float activationDistance = 0.0f;
    float holdTime = 0.0f;

    BehaviourDistanceActivatorSpec() = default;
    BehaviourDistanceActivatorSpec(float activationDistance, float holdTime);
};

// Makes the drone pulse through its last three seconds and then destroys
// it, `duration` seconds after it joined its controller. With
// keepWhenSkipped false a drone whose chain is cut short before the limiter
// still dies once its time is up.
class LifeDurationLimiterSpec : public DroneBehaviourSpec {
public:
    float duration = 0.0f;
    bool keepWhenSkipped = false;

    LifeDurationLimiterSpec() = default;
    LifeDurationLimiterSpec(float duration, bool keepWhenSkipped);
};

// Behaviour kinds: (Spec) -> a new behaviour. Each kind registers itself.
using BehaviourMakers = SpecRegistry<DroneBehaviourSpec, DroneBehaviour*>;
