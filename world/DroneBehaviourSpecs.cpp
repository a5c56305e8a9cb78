#include "world/DroneBehaviourSpecs.h"

#include <utility>

#include "world/SpecRegistry.h"

DroneBehaviour* DroneBehaviourSpec::create() const
{
    return BehaviourMakers::make(*this);
}

AccelerationBehaviourSpec::AccelerationBehaviourSpec(float acceleration_, float angularImpulse_, float rampTime_,
                                                     float rampExponent_)
    : acceleration(acceleration_), angularImpulse(angularImpulse_), rampTime(rampTime_), rampExponent(rampExponent_)
{
}

LazyTrackingBehaviourSpec::LazyTrackingBehaviourSpec(float lazyDistance_, float smoothing_)
    : lazyDistance(lazyDistance_), smoothing(smoothing_)
{
}

PredictiveTrackingBehaviourSpec::PredictiveTrackingBehaviourSpec(float lookAhead_) : lookAhead(lookAhead_) {}

BurstBehaviourSpec::BurstBehaviourSpec(float chargeTime_, float triggerDistance_, float burstImpulse_,
                                       float avoidanceTime_, float releaseDelay_, bool aimAlongMotion_)
    : chargeTime(chargeTime_), triggerDistance(triggerDistance_), burstImpulse(burstImpulse_),
      avoidanceTime(avoidanceTime_), releaseDelay(releaseDelay_), aimAlongMotion(aimAlongMotion_)
{
}

BehaviourDistanceLimiterSpec::BehaviourDistanceLimiterSpec(float minDistance_, float maxDistance_,
                                                           std::shared_ptr<const DroneBehaviourSpec> inner_)
    : minDistance(minDistance_), maxDistance(maxDistance_), inner(std::move(inner_))
{
}

BehaviourDistanceTimeMultiplierSpec::BehaviourDistanceTimeMultiplierSpec(
    float nearDistance_, float farDistance_, float nearMultiplier_, float farMultiplier_,
    std::shared_ptr<const DroneBehaviourSpec> inner_)
    : nearDistance(nearDistance_), farDistance(farDistance_), nearMultiplier(nearMultiplier_),
      farMultiplier(farMultiplier_), inner(std::move(inner_))
{
}

BehaviourDistanceActivatorSpec::BehaviourDistanceActivatorSpec(float activationDistance_, float holdTime_)
    : activationDistance(activationDistance_), holdTime(holdTime_)
{
}

LifeDurationLimiterSpec::LifeDurationLimiterSpec(float duration_, bool keepWhenSkipped_)
    : duration(duration_), keepWhenSkipped(keepWhenSkipped_)
{
}
