#include "objects/BurstActionController.h"

#include "effects/GravityBurstEffect.h"
#include "effects/SpecialEffectsManager.h"
#include "gameplay/GameDirector.h"
#include "objects/BoostAbilities.h"
#include "world/GameObjectManager.h"
#include "world/PhysicsGameObject.h"

void stunCaughtObjects(GameDirector* director, GravityBurstController* burst, float duration)
{
    GameObjectManager* manager = director ? director->getObjectManager() : nullptr;
    if (!manager || !burst)
        return;
    // In id order: the stunned hear it, and tell their listeners, in the
    // same order in every run.
    const std::set<unsigned int> caught = burst->getCaughtIds(); // a stun's listeners may burst again
    for (unsigned int caughtId : caught) {
        const int id = static_cast<int>(caughtId);
        GameObject* object = manager->getObject(id);
        if (!object || !object->hasTrait(ObjectTrait::STUNABLE) || object->isStunned())
            continue;
        object->notifyActionListeners(&GameObjectActionListener::onStunned, duration);
        object->onStun(duration);
        manager->notifyActionListeners(&GameObjectActionListener::onStunned, id, duration);
    }
}

// ---- BurstActionController ----

BurstActionController::Spec::Spec(GravityBurstController::Spec burst_, float cooldown_, float stunDuration_)
    : burst(std::move(burst_)), stunDuration(stunDuration_)
{
    duration = burst.burstDuration;
    cooldown = cooldown_;
}

GameObjectController* BurstActionController::Spec::create(GameObject* owner) const
{
    return SpecialActionController::createFor<BurstActionController>(owner, *this);
}

BurstActionController::BurstActionController(GameDirector* director_, const Spec& spec_)
    : SpecialActionController(director_, spec_), burstController(new GravityBurstController(director_, spec_.burst)),
      spec(spec_)
{
}

BurstActionController::~BurstActionController() { burstController->release(); }

void BurstActionController::removeRing()
{
    if (burstEffectId != 0)
        if (SpecialEffectsManager* effects = getEffects())
            effects->remove(burstEffectId);
    burstEffectId = 0;
}

int BurstActionController::createRing(GameObject* object, float chargeTime)
{
    SpecialEffectsManager* effects = getEffects();
    if (!effects || !object)
        return 0;
    // No position source: the ring stands at the burst's centre.
    return effects->create<GravityBurstEffect>(burstController, object->getLocalZOrder() + 1,
                                               GravityBurstEffect::PositionSource(), chargeTime);
}

void BurstActionController::update(GameObject* object, float dt)
{
    burstController->update(object, dt);
    SpecialActionController::update(object, dt);
    // Every step of a running burst, whatever the stun's length (0 too).
    if (burstController->getRemaining() > 0.0f)
        stunCaughtObjects(director, burstController, spec.stunDuration);
}

void BurstActionController::attach(GameObject* object)
{
    SpecialActionController::attach(object);
    burstController->attach(object);
    removeRing();
    burstEffectId = createRing(object, 0.0f);
}

void BurstActionController::detach(GameObject* object)
{
    SpecialActionController::detach(object);
    burstController->detach(object);
    // The ring goes with the last microbe that carries the ability (the
    // controller itself may outlive the run that owns the effects).
    if (attached.empty())
        removeRing();
}

bool BurstActionController::activate()
{
    if (!SpecialActionController::activate())
        return false;
    burstController->startBurst();
    return true;
}

// ---- BurstingImpulseBoostController ----

BurstingImpulseBoostController::Spec::Spec(GravityBurstController::Spec burst_, float impulse_, float cooldown_,
                                           float stunDuration_)
    : BurstActionController::Spec(std::move(burst_), cooldown_, stunDuration_), impulse(impulse_)
{
}

GameObjectController* BurstingImpulseBoostController::Spec::create(GameObject* owner) const
{
    return SpecialActionController::createFor<BurstingImpulseBoostController>(owner, *this);
}

BurstingImpulseBoostController::BurstingImpulseBoostController(GameDirector* director_, const Spec& spec_)
    : BurstActionController(director_, spec_), impulse(spec_.impulse)
{
}

void BurstingImpulseBoostController::attach(GameObject* object)
{
    BurstActionController::attach(object);
    if (object)
        burstController->setStoredPoint(object->getPosition());
}

bool BurstingImpulseBoostController::activate()
{
    if (isReady() && !attached.empty())
        burstController->setStoredPoint((*attached.begin())->getPosition());
    return BurstActionController::activate();
}

void BurstingImpulseBoostController::update(GameObject* object, float dt)
{
    BurstActionController::update(object, dt);
    if (burstEffectId != 0 && !isActive())
        removeRing();
}

void BurstingImpulseBoostController::apply(GameObject* object, float progress)
{
    if (progress != 0.0f || !dynamic_cast<PhysicsGameObject*>(object))
        return;
    burstController->setStoredPoint(object->getPosition());
    removeRing();
    burstEffectId = createRing(object, spec.cooldown);
    kickWithFlare(director, object, impulse);
}
