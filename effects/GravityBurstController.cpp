#include "effects/GravityBurstController.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "app/AudioManager.h"
#include "gameplay/GameDirector.h"
#include "resources/Sounds.h"
#include "world/GameObject.h"
#include "world/GameObjectManager.h"

namespace {
// Farthest the player hears a burst start.
constexpr float kShockwaveHearing = 300.0f;
} // namespace

void pushBodiesRadially(RadialWorldQuery& query, b2World* world, const cocos2d::Vec2& centre, float radius,
                        float power, float falloff, float scale)
{
    query.clearResults();
    if (!world || !(radius > 0.0f))
        return;
    query.centre = centre;
    query.setRadius(radius);
    query.run(world);
    const float r2 = radius * radius;
    for (b2Body* body : query.bodies) {
        if (body->GetType() != b2_dynamicBody)
            continue;
        const b2Vec2 c = body->GetWorldCenter();
        b2Vec2 d(c.x - centre.x, c.y - centre.y);
        const float weight = std::clamp((r2 - d.LengthSquared()) / r2, 0.0f, 1.0f);
        const float w = static_cast<float>(std::pow(static_cast<double>(weight), static_cast<double>(falloff)));
        if (d.Normalize() == 0.0f)
            continue; // a body exactly at the centre has no direction
        body->ApplyForceToCenter(w * scale * power * d, true);
    }
}

void FieldCentre::take(GameObject* owner_)
{
    owner = owner_;
    if (owner && !owner->getBody())
        storedPoint = owner->getPosition();
}

void FieldCentre::release(GameObject* owner_)
{
    if (!owner_ || owner_ != owner)
        return;
    storedPoint = get();
    owner = nullptr;
}

void FieldCentre::fix(const cocos2d::Vec2& point)
{
    owner = nullptr;
    storedPoint = point;
}

cocos2d::Vec2 FieldCentre::get() const
{
    if (b2Body* b = body()) {
        const b2Vec2& c = b->GetWorldCenter();
        return cocos2d::Vec2(c.x, c.y);
    }
    return storedPoint;
}

b2Body* FieldCentre::body() const { return owner ? owner->getBody() : nullptr; }

GravityBurstController::GravityBurstController(GameDirector* director_, const Spec& spec_)
    : GameObjectController(director_), startRadius(spec_.startRadius), spec(spec_),
      world(director_ ? director_->getWorld() : nullptr)
{
    query.typeFilter = spec.objectType;
    query.typeMask = spec.objectTypeMask;
    query.traitMask = spec.traitMask;
    query.matchAllTraits = spec.allTraits;
}

GravityBurstController::~GravityBurstController() = default;

void GravityBurstController::update(GameObject*, float dt)
{
    // Bodies go before their objects let go of the controller: keep where
    // the centre was, for when the body is gone.
    query.selfBody = centre.body();
    centre.remember();
    if (remaining <= 0.0f)
        return;
    const float t = spec.burstDuration > 0.0f ? (spec.burstDuration - remaining) / spec.burstDuration : 1.0f;
    const float radius = startRadius + (spec.burstRadius - startRadius) * std::pow(t, spec.burstExpandFactor);
    const float strength = std::pow(1.0f - t, spec.burstDecayFactor);
    pushBodiesRadially(query, world, centre.get(), radius, spec.burstPower, spec.burstFalloffFactor, strength);
    progress = t;
    currentRadius = radius;
    currentStrength = strength;
    remaining -= dt;
}

void GravityBurstController::attach(GameObject* owner)
{
    if (!owner || !attached.empty())
        return;
    GameObjectController::attach(owner);
    centre.take(owner);
    query.selfBody = centre.body();
}

void GravityBurstController::detach(GameObject* owner)
{
    centre.release(owner);
    query.selfBody = centre.body();
    GameObjectController::detach(owner);
}

void GravityBurstController::detachAll()
{
    remaining = 0.0f;
    progress = 0.0f;
    currentRadius = startRadius;
    query.clearResults();
}

void GravityBurstController::startBurst()
{
    remaining = spec.burstDuration;
    if (effectsLevel != 0 && director)
        playEffectAt(director->getPlayerPosition(), getCenter(), &GAME_SHOCKWAVE, 1.0f, kShockwaveHearing);
}

std::set<GameObject*> GravityBurstController::getCaughtObjects() const
{
    std::set<GameObject*> caught;
    GameObjectManager* manager = director ? director->getObjectManager() : nullptr;
    if (!manager)
        return caught;
    for (unsigned int id : query.objectIds) {
        if (GameObject* object = manager->getObject(static_cast<int>(id)))
            caught.insert(object);
    }
    return caught;
}

cocos2d::Vec2 GravityBurstController::getCenter() const { return centre.get(); }

void GravityBurstController::setStoredPoint(const cocos2d::Vec2& point)
{
    centre.fix(point);
    query.selfBody = nullptr;
}
