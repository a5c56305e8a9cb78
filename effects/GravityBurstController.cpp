#include "effects/GravityBurstController.h"

#include <cmath>

#include <box2d/box2d.h>

#include "world/GameObject.h"

GravityBurstController::GravityBurstController(GameDirector* director, const Spec& spec_)
    : GameObjectController(director), spec(spec_)
{
}

GravityBurstController::~GravityBurstController() = default;

void GravityBurstController::update(GameObject*, float dt)
{
    // Bodies go before their objects let go of the controller: keep where
    // the centre was, for when the body is gone.
    storedPoint = getCenter();
    if (remaining <= 0.0f)
        return;
    const float t = (spec.burstDuration - remaining) / spec.burstDuration;
    progress = t;
    const float start = spec.burstStartRadius;
    currentRadius = start + (spec.burstRadius - start) * std::pow(t, spec.burstExpandFactor);
    remaining -= dt;
}

void GravityBurstController::attach(GameObject* owner)
{
    if (!owner || !attached.empty())
        return;
    GameObjectController::attach(owner);
    centreOwner = owner;
    if (!owner->getBody())
        storedPoint = owner->getPosition();
}

void GravityBurstController::detach(GameObject* owner)
{
    if (owner && owner == centreOwner) {
        storedPoint = getCenter();
        centreOwner = nullptr;
    }
    GameObjectController::detach(owner);
}

void GravityBurstController::startBurst() { remaining = spec.burstDuration; }

cocos2d::Vec2 GravityBurstController::getCenter() const
{
    if (b2Body* body = centreOwner ? centreOwner->getBody() : nullptr) {
        const b2Vec2& centre = body->GetWorldCenter();
        return cocos2d::Vec2(centre.x, centre.y);
    }
    return storedPoint;
}
