#include "objects/DroneBehaviours.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "ActionEase.h"
#include "ActionInstant.h"
#include "ActionInterval.h"
#include "Sprite.h"
#include "gameplay/GameDirector.h"
#include "objects/BurstBehaviour.h"
#include "objects/Player.h"
#include "resources/Images.h"
#include "world/GameObjectManager.h"
#include "world/SpecRegistry.h"

using cocos2d::Vec2;

namespace {

constexpr float kFloatEpsilon = 1.1920929e-7f;
// The limiter's last stretch, in which the drone pulses.
constexpr float kPulseTime = 3.0f;

// From the drone to the player, node to node.
Vec2 towardPlayer(GameObject* drone, Player* player)
{
    return player->getPosition() - drone->getPosition();
}

void destroyDrone(GameObject* drone)
{
    GameDirector* director = drone->getDirector();
    if (GameObjectManager* manager = director ? director->getObjectManager() : nullptr)
        manager->destroyObject(static_cast<int>(drone->getId()));
}

// A red ring that flies out of a drone whose time runs out.
void addPulseRing(GameObject* drone)
{
    cocos2d::Node* parent = drone->getParent();
    if (!parent)
        return;
    auto* ring = cocos2d::SpriteExt::create(GFX_PARTICLE_BUBBLE.getName());
    if (!ring)
        return;
    const float size = std::max(drone->getRadius(), 2.0f);
    ring->setContentSize(cocos2d::Size(size, size));
    ring->setColor(cocos2d::Color3B(255, 0, 0));
    ring->setPosition(drone->getPosition());
    parent->addChild(ring, drone->getLocalZOrder() - 1);
    ring->runAction(cocos2d::EaseOut::create(cocos2d::FadeOut::create(0.33f), 2.0f));
    ring->runAction(cocos2d::Sequence::create(cocos2d::EaseOut::create(cocos2d::ScaleTo::create(0.33f, 10.0f), 1.5f),
                                              cocos2d::RemoveSelf::create()));
}

} // namespace

// ---- acceleration and tracking ----

bool AccelerationBehaviour::update(GameObject*, DroneState& state, float dt)
{
    State& own = stateOf<State>(state);
    float factor = 1.0f;
    if (spec.rampTime != 0.0f)
        factor = std::pow(std::min(own.elapsed / spec.rampTime, 1.0f), spec.rampExponent);
    const float strength = spec.acceleration * factor;
    if (state.force.isZero()) {
        state.force = Vec2(strength, 0.0f);
    } else {
        const float length = state.force.length();
        if (length >= kFloatEpsilon)
            state.force /= length;
        state.force *= strength;
    }
    own.elapsed += dt;
    state.angularImpulse = spec.angularImpulse;
    return true;
}

bool SimpleTrackingBehaviour::update(GameObject* drone, DroneState& state, float)
{
    if (Player* player = findPlayer(drone))
        state.setForceDirection(towardPlayer(drone, player));
    return true;
}

bool LazyTrackingBehaviour::update(GameObject* drone, DroneState& state, float)
{
    Player* player = findPlayer(drone);
    if (!player)
        return true;
    State& own = stateOf<State>(state);
    const Vec2 toPlayer = towardPlayer(drone, player);
    if (!own.started) {
        own.lastHeading = toPlayer;
        own.started = true;
    }
    Vec2 heading = toPlayer;
    if (toPlayer.length() > spec.lazyDistance)
        heading = toPlayer * spec.smoothing + own.lastHeading * (1.0f - spec.smoothing);
    state.setForceDirection(heading);
    own.lastHeading = heading;
    return true;
}

bool PredictiveTrackingBehaviour::update(GameObject* drone, DroneState& state, float dt)
{
    Player* player = findPlayer(drone);
    b2Body* playerBody = player ? player->getBody() : nullptr;
    if (!playerBody)
        return true;
    const float ahead = spec.lookAhead * dt;
    const b2Vec2 target = playerBody->GetPosition() + ahead * playerBody->GetLinearVelocity();
    state.setForceDirection(Vec2(target.x, target.y) - drone->getPosition());
    return true;
}

// ---- life limit ----

bool LifeDurationLimiter::update(GameObject* drone, DroneState& state, float)
{
    const float remaining = spec.duration - state.time;
    if (remaining <= kPulseTime) {
        State& own = stateOf<State>(state);
        const float s = (kPulseTime - remaining) / kPulseTime;
        const float period = 0.8f - 0.5f * s;
        const float w = 0.56f * s + 0.1f;
        const float phase = std::fmod(kPulseTime - remaining, period) / period;
        drone->setScale(w * (1.0f + (0.41f * s + 0.25f) * phase) + (1.0f - w) * drone->getScale());
        if (phase < own.lastPulsePhase)
            addPulseRing(drone);
        own.lastPulsePhase = phase;
    }
    if (spec.duration <= state.time && drone->hasTrait(ObjectTrait::DESTROYABLE))
        destroyDrone(drone);
    return true;
}

void LifeDurationLimiter::skip(GameObject* drone, DroneState& state)
{
    if (!spec.keepWhenSkipped && state.time >= spec.duration)
        destroyDrone(drone);
}

// ---- wrappers and the gate ----

BehaviourDistanceLimiter::BehaviourDistanceLimiter(const Spec& spec_)
    : spec(spec_), inner(spec_.inner ? spec_.inner->create() : nullptr)
{
}

bool BehaviourDistanceLimiter::update(GameObject* drone, DroneState& state, float dt)
{
    Player* player = findPlayer(drone);
    if (!player || !inner)
        return true;
    const float distance = towardPlayer(drone, player).length();
    if (distance < spec.minDistance || distance >= spec.maxDistance)
        inner->skip(drone, state);
    else
        inner->update(drone, state, dt);
    return true;
}

BehaviourDistanceTimeMultiplier::BehaviourDistanceTimeMultiplier(const Spec& spec_)
    : spec(spec_), inner(spec_.inner ? spec_.inner->create() : nullptr)
{
}

bool BehaviourDistanceTimeMultiplier::update(GameObject* drone, DroneState& state, float dt)
{
    Player* player = findPlayer(drone);
    if (!player || !inner)
        return true;
    const float distance = towardPlayer(drone, player).length();
    float multiplier;
    if (distance <= spec.nearDistance)
        multiplier = spec.nearMultiplier;
    else if (distance >= spec.farDistance)
        multiplier = spec.farMultiplier;
    else
        multiplier = spec.nearMultiplier + (distance - spec.nearDistance) / (spec.farDistance - spec.nearDistance) *
                                               (spec.farMultiplier - spec.nearMultiplier);
    inner->update(drone, state, dt * multiplier);
    return true;
}

bool BehaviourDistanceActivator::update(GameObject* drone, DroneState& state, float dt)
{
    State& own = stateOf<State>(state);
    if (!own.open)
        own.timer += dt;
    Player* player = findPlayer(drone);
    if (!player) {
        own.open = false;
        return false;
    }
    const bool near = towardPlayer(drone, player).length() <= spec.activationDistance;
    if (!own.open && near) {
        own.open = true;
        own.timer = 0.0f;
    } else if (spec.holdTime == 0.0f || (spec.holdTime > 0.0f && own.timer >= spec.holdTime)) {
        own.open = near;
    }
    return own.open;
}

// ---- registration ----

namespace {
template <class B>
void registerBehaviour()
{
    BehaviourMakers::add<typename B::Spec>([](const typename B::Spec& spec) -> DroneBehaviour* { return new B(spec); });
}
} // namespace

void registerDroneBehaviours()
{
    registerBehaviour<AccelerationBehaviour>();
    registerBehaviour<SimpleTrackingBehaviour>();
    registerBehaviour<LazyTrackingBehaviour>();
    registerBehaviour<PredictiveTrackingBehaviour>();
    registerBehaviour<LifeDurationLimiter>();
    registerBehaviour<BehaviourDistanceLimiter>();
    registerBehaviour<BehaviourDistanceTimeMultiplier>();
    registerBehaviour<BehaviourDistanceActivator>();
    registerBehaviour<BurstBehaviour>();
}
