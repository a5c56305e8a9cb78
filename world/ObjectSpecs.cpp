/*
 * Fills in the defaults of the arena's object and controller descriptions, frees what they own and
 * works out the space their bodies will take. Making goes through the registries: a create call
 * hands the description itself to ObjectMakers or ControllerMakers, which pick the maker by its
 * type. With a registered kind and a live manager, that ends in the manager's createObject or
 * createController. Steering chains grow by appending, so the order of the add calls is the order
 * in which the links run. The reach methods answer from the description alone, before a body
 * exists, and return false when there is none to place.
 */
#include "world/ObjectSpecs.h"

#include <cmath>
#include <utility>

#include <box2d/box2d.h>

#include "app/Random.h"
#include "world/BodyChecks.h"
#include "world/SpecRegistry.h"

namespace {

// The box of every turn of a round body of `radius` at `at`.
BodyReach roundReach(const cocos2d::Vec2& at, float radius)
{
    // A circle covers the same square at every angle, so no rotation enters: radius 5 at (100, 50)
    // gives a 10 by 10 box with its corner at (95, 45).
    BodyReach reach;
    reach.box = cocos2d::Rect(at.x - radius, at.y - radius, 2.0f * radius, 2.0f * radius);
    reach.movable = true;
    return reach;
}

} // namespace

// ---- controllers ----

GravitonControllerSpec::GravitonControllerSpec()
{
    // One draw per field, in this order.
    influenceRadius = 6.0f + 10.0f * rand01();
    power = 400.0f + 400.0f * rand01();
    falloffFactor = 0.7f + 0.5f * rand01();
}

GameObjectController* GravitonControllerSpec::create(GameObject* owner) const
{
    return ControllerMakers::make(*this, owner);
}

DroneControllerSpec::~DroneControllerSpec()
{
    // The list holds raw pointers, so each link is freed here; a wrapper was handed its inner
    // description by unique_ptr, and that one must not be in the list as well.
    for (DroneBehaviourSpec* behaviour : behaviours)
        delete behaviour;
}

GameObjectController* DroneControllerSpec::create(GameObject* owner) const
{
    return ControllerMakers::make(*this, owner);
}

BehaviourDistanceActivatorSpec* DroneControllerSpec::addDistanceActivator()
{
    return append(new BehaviourDistanceActivatorSpec(40.0f, 3.0f));
}

AccelerationBehaviourSpec* DroneControllerSpec::addAcceleration(float rampTime, float rampExponent)
{
    return append(new AccelerationBehaviourSpec(125.0f, 0.0f, rampTime, rampExponent));
}

BehaviourDistanceTimeMultiplierSpec* DroneControllerSpec::addDistanceTimeMultiplier(
    std::unique_ptr<DroneBehaviourSpec> inner, int nearDistance, int farDistance, float nearMultiplier,
    float farMultiplier)
{
    return append(new BehaviourDistanceTimeMultiplierSpec(static_cast<float>(nearDistance),
                                                          static_cast<float>(farDistance), nearMultiplier,
                                                          farMultiplier, std::move(inner)));
}

AccelerationBehaviourSpec* DroneControllerSpec::addAccelerationRamp2(float rampExponent)
{
    return append(new AccelerationBehaviourSpec(115.0f, 0.0f, 2.0f, rampExponent));
}

LazyTrackingBehaviourSpec* DroneControllerSpec::addLazyTracking(float smoothing)
{
    return append(new LazyTrackingBehaviourSpec(10.0f, smoothing));
}

BehaviourDistanceLimiterSpec* DroneControllerSpec::addDistanceLimiter(std::unique_ptr<DroneBehaviourSpec> inner,
                                                                      float maxDistance)
{
    // A limiter is a band that starts at distance 0.
    return addDistanceBand(std::move(inner), 0.0f, maxDistance);
}

BehaviourDistanceLimiterSpec* DroneControllerSpec::addDistanceBand(std::unique_ptr<DroneBehaviourSpec> inner,
                                                                   float minDistance, float maxDistance)
{
    return append(new BehaviourDistanceLimiterSpec(minDistance, maxDistance, std::move(inner)));
}

BurstBehaviourSpec* DroneControllerSpec::addBurstAtAnyRange(float triggerDistance)
{
    return append(new BurstBehaviourSpec(2.0f, triggerDistance, 700.0f, 0.0f, 0.2f, true));
}

AccelerationBehaviourSpec* DroneControllerSpec::addAccelerationRamp4(float angularImpulse, float rampExponent)
{
    return append(new AccelerationBehaviourSpec(90.0f, angularImpulse, 4.0f, rampExponent));
}

BurstBehaviourSpec* DroneControllerSpec::addAvoidableBurst(float avoidanceTime)
{
    return append(new BurstBehaviourSpec(2.0f, 30.0f, 120.0f, avoidanceTime, 0.2f, true));
}

LifeDurationLimiterSpec* DroneControllerSpec::addLifeLimit(float seconds)
{
    return append(new LifeDurationLimiterSpec(seconds, false));
}

LifeDurationLimiterSpec* DroneControllerSpec::setLifeLimit(float seconds)
{
    // Looks at the chain's own links only: a limiter held inside a wrapper is not found, and of
    // several the first takes the time. Calls with 5 and then 8 seconds leave one limiter of 8.
    for (DroneBehaviourSpec* behaviour : behaviours) {
        if (auto* limiter = dynamic_cast<LifeDurationLimiterSpec*>(behaviour)) {
            limiter->duration = seconds;
            return limiter;
        }
    }
    return addLifeLimit(seconds);
}

// ---- objects ----

DebrisSpec::DebrisSpec()
{
    // The manager passes this to addChild, and cocos2d draws higher values later: debris lies over
    // zones (12) and gravitons (14) but under drones (30) and static objects (40).
    zOrder = 20;
}

int DebrisSpec::create(GameDirector* director) const
{
    return ObjectMakers::make(*this, director, 0);
}

bool DebrisSpec::bodyShape(b2CircleShape& out) const
{
    // Set before the checks, since the mass is judged from the shape; on false the caller's circle
    // has been changed all the same.
    out.m_radius = radius;
    return radius > 0.0f && hasUsableMass(out, density) && isUsableBodyPosition(b2Vec2(position.x, position.y));
}

bool DebrisSpec::bodyReach(BodyReach& out) const
{
    b2CircleShape circle;
    if (!bodyShape(circle))
        return false;
    // Written only on success, so a refused body leaves the caller's reach as it was.
    out = roundReach(position, radius);
    return true;
}

DroneSpec::DroneSpec()
{
    zOrder = 30;
}

DroneSpec::~DroneSpec()
{
    delete controllerSpec;
    // The pointer belongs to the base part, which is destroyed after this body, so it is not left
    // pointing at freed memory.
    controllerSpec = nullptr;
}

int DroneSpec::create(GameDirector* director) const
{
    return ObjectMakers::make(*this, director, 0);
}

int DroneSpec::createSpawned(GameDirector* director, int spawnerId) const
{
    // A spawner id other than 0 makes createObject tell that spawner, if it still lives, of its
    // new child.
    return ObjectMakers::make(*this, director, spawnerId);
}

BubbleTrapSpec::BubbleTrapSpec(float x, float y, std::unique_ptr<DroneSpec> droneSpec_)
    : droneSpec(std::move(droneSpec_))
{
    position = cocos2d::Vec2(x, y);
    zOrder = 40;
}

int BubbleTrapSpec::create(GameDirector* director) const
{
    return ObjectMakers::make(*this, director, 0);
}

float BubbleTrapSpec::innerRadiusFor(int count, float r)
{
    constexpr double kPi = 3.14159265358979323846;
    // Clearing the lowest bit drops an odd drone, which sits in the centre and needs no room on
    // the ring: 2 and 3 drones get the same radius.
    const double n = static_cast<double>(count & ~1);
    // Comes to r * (2 + 4.5 * n / (2 * pi)): 3 drones of radius 10 give n = 2 and about 34.3, a
    // single one gives n = 0 and 20.
    return static_cast<float>(((2.0 * n + 4.0 * kPi) * r + 2.5 * n * r) / (2.0 * kPi));
}

float BubbleTrapSpec::bodyRadius() const
{
    // Without a drone description the ring counts as 0 and only the padding is left.
    return innerRadiusFor(count, droneSpec ? droneSpec->getBoundingRadius() : 0.0f) + radiusPadding;
}

bool BubbleTrapSpec::bodyReach(BodyReach& out) const
{
    const float radius = bodyRadius();
    // Written as a negated test so that NaN is turned away too, along with zero, negative and
    // infinite radii.
    if (!(radius > 0.0f && std::isfinite(radius)))
        return false;
    out = roundReach(position, radius);
    return true;
}

SpawnPointSpec::SpawnPointSpec(float x, float y, std::unique_ptr<DroneSpec> droneSpec_)
    : droneSpec(std::move(droneSpec_))
{
    position = cocos2d::Vec2(x, y);
    zOrder = 14;
    // Copied once: a position given to the spawn point later does not reach the drone description,
    // which bodyReach asks.
    if (droneSpec)
        droneSpec->position = position;
}

int SpawnPointSpec::create(GameDirector* director) const
{
    return ObjectMakers::make(*this, director, 0);
}

bool SpawnPointSpec::bodyReach(BodyReach& out) const
{
    if (!droneSpec || !droneSpec->bodyReach(out))
        return false;
    // Set whatever the drone's own description answered.
    out.movable = true;
    return true;
}

GravitonSpec::GravitonSpec()
{
    // The pull is a member held by value, so its three random draws have been taken by now, even
    // if its values are overwritten afterwards.
    zOrder = 14;
}

int GravitonSpec::create(GameDirector* director) const
{
    return ObjectMakers::make(*this, director, 0);
}

SensorSpec::SensorSpec()
{
    zOrder = 14;
    dynamic = false;
}

int SensorSpec::create(GameDirector* director) const
{
    return ObjectMakers::make(*this, director, 0);
}

SpecialZoneSpec::SpecialZoneSpec()
{
    // The sensor's constructor has run first: this replaces its 14, while the body stays static.
    zOrder = 12;
}

int SpecialZoneSpec::create(GameDirector* director) const
{
    return ObjectMakers::make(*this, director, 0);
}

StaticObjectSpec::StaticObjectSpec()
{
    zOrder = 40;
}

int StaticObjectSpec::create(GameDirector* director) const
{
    return ObjectMakers::make(*this, director, 0);
}
