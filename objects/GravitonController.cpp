#include "objects/GravitonController.h"

#include <box2d/box2d.h>

#include "effects/GravityBurstController.h"
#include "gameplay/GameDirector.h"
#include "world/GameObject.h"

GravitonController::GravitonController(GameDirector* director_, const Spec& spec_)
    : GameObjectController(director_), spec(&spec_), world(director_ ? director_->getWorld() : nullptr)
{
    query.setRadius(spec->influenceRadius);
}

GravitonController::~GravitonController() = default;

void GravitonController::update(GameObject*, float)
{
    query.selfBody = centre.body();
    pushBodiesRadially(query, world, centre.get(), spec->influenceRadius, spec->power, spec->falloffFactor, 1.0f);
}

void GravitonController::attach(GameObject* owner)
{
    if (!owner)
        return;
    GameObjectController::attach(owner);
    centre.take(owner);
    query.selfBody = centre.body();
}

void GravitonController::detach(GameObject* owner)
{
    centre.release(owner);
    query.selfBody = centre.body();
    GameObjectController::detach(owner);
}

cocos2d::Vec2 GravitonController::getCenter() const { return centre.get(); }
