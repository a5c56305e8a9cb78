#include "objects/BurstActionController.h"

#include "gameplay/GameDirector.h"
#include "world/GameObjectManager.h"

void stunCaughtObjects(GameDirector* director, GravityBurstController* burst, float duration)
{
    GameObjectManager* manager = director ? director->getObjectManager() : nullptr;
    if (!manager || !burst)
        return;
    for (GameObject* caught : burst->getCaughtObjects()) {
        if (!caught->hasTrait(ObjectTrait::STUNABLE))
            continue;
        const int id = static_cast<int>(caught->getId());
        GameObject* object = manager->getObject(id);
        if (!object || !object->hasTrait(ObjectTrait::STUNABLE) || object->isStunned())
            continue;
        object->notifyActionListeners(&GameObjectActionListener::onStunned, duration);
        object->onStun(duration);
        manager->notifyActionListeners(&GameObjectActionListener::onStunned, id, duration);
    }
}

BurstActionController::Spec::Spec(GravityBurstController::Spec burst_, float cooldown_, float stunDuration_)
    : burst(std::move(burst_)), stunDuration(stunDuration_)
{
    duration = burst.burstDuration;
    cooldown = cooldown_;
}

GameObjectController* BurstActionController::Spec::create(GameObject* owner) const
{
    GameDirector* director = owner ? owner->getDirector() : nullptr;
    GameObjectManager* manager = director ? director->getObjectManager() : nullptr;
    return manager ? manager->createController<BurstActionController>(owner, *this) : nullptr;
}

BurstActionController::BurstActionController(GameDirector* director_, const Spec& spec)
    : SpecialActionController(director_, spec), burstController(new GravityBurstController(director_, spec.burst)),
      stunDuration(spec.stunDuration)
{
}

BurstActionController::~BurstActionController() { burstController->release(); }

void BurstActionController::update(GameObject* object, float dt)
{
    burstController->update(object, dt);
    SpecialActionController::update(object, dt);
    if (burstController->getRemaining() > 0.0f)
        stunCaughtObjects(director, burstController, stunDuration);
}

void BurstActionController::attach(GameObject* object)
{
    SpecialActionController::attach(object);
    burstController->attach(object);
}

void BurstActionController::detach(GameObject* object)
{
    SpecialActionController::detach(object);
    burstController->detach(object);
}

bool BurstActionController::activate()
{
    if (!SpecialActionController::activate())
        return false;
    burstController->startBurst();
    return true;
}
