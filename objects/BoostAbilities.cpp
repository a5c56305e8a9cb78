#include "objects/BoostAbilities.h"

#include <cmath>
#include <memory>

#include <box2d/box2d.h>

#include "ActionInstant.h"
#include "ActionInterval.h"
#include "ParticleSystem.h"
#include "Sprite.h"
#include "app/AudioManager.h"
#include "effects/BoostEffect.h"
#include "effects/EffectNodes.h"
#include "effects/ParticleEffect.h"
#include "effects/SpecialEffectsManager.h"
#include "gameplay/GameDirector.h"
#include "resources/Images.h"
#include "resources/Sounds.h"
#include "world/GameObjectManager.h"
#include "world/PhysicsGameObject.h"

namespace {

constexpr float kFlareDuration = 0.35f;
constexpr float kHaloFade = 0.25f;

b2Vec2 heading(const b2Body* body) { return b2Vec2(-std::sin(body->GetAngle()), std::cos(body->GetAngle())); }

} // namespace

bool kickWithFlare(GameDirector* director, GameObject* object, float impulse)
{
    auto* physics = dynamic_cast<PhysicsGameObject*>(object);
    b2Body* body = physics ? physics->getBody() : nullptr;
    if (!body)
        return false;
    body->ApplyLinearImpulseToCenter(impulse * heading(body), true);
    if (SpecialEffectsManager* effects = director ? director->getEffectsManager() : nullptr)
        effects->create<BoostEffect>(object, kFlareDuration);
    return true;
}

// ---- ImpulseBoostController ----

GameObjectController* ImpulseBoostController::Spec::create(GameObject* owner) const
{
    return SpecialActionController::createFor<ImpulseBoostController>(owner, *this);
}

ImpulseBoostController::ImpulseBoostController(GameDirector* director_, const Spec& spec)
    : SpecialActionController(director_, spec), power(spec.power)
{
}

void ImpulseBoostController::apply(GameObject* object, float) { kickWithFlare(director, object, power); }

// ---- ConstantBoostController ----

GameObjectController* ConstantBoostController::Spec::create(GameObject* owner) const
{
    return SpecialActionController::createFor<ConstantBoostController>(owner, *this);
}

ConstantBoostController::ConstantBoostController(GameDirector* director_, const Spec& spec)
    : SpecialActionController(director_, spec), power(spec.power)
{
}

ConstantBoostController::~ConstantBoostController() = default;

void ConstantBoostController::detach(GameObject* object)
{
    SpecialActionController::detach(object);
    // The trail goes with the last microbe that carries the ability (the
    // controller itself may outlive the run that owns the effects).
    if (attached.empty() && trailEffectId != 0) {
        if (SpecialEffectsManager* effects = getEffects())
            effects->remove(trailEffectId);
        trailEffectId = 0;
    }
}

bool ConstantBoostController::activate()
{
    if (!SpecialActionController::activate())
        return false;
    playEffect(&GAME_CONSTANT_BOOST, false, 1.0f);
    return true;
}

void ConstantBoostController::apply(GameObject* object, float progress)
{
    auto* physics = dynamic_cast<PhysicsGameObject*>(object);
    if (!physics)
        return;
    if (progress == 0.0f)
        startTrail(object);
    else if (progress >= 1.0f)
        stopTrail();
    if (b2Body* body = physics->getBody())
        body->ApplyForceToCenter(power * heading(body), true);
}

void ConstantBoostController::startTrail(GameObject* object)
{
    SpecialEffectsManager* effects = getEffects();
    if (!effects)
        return;
    if (trailEffectId != 0) {
        if (auto trail = std::dynamic_pointer_cast<ParticleEffect>(effects->get(trailEffectId))) {
            trail->getParticleSystem()->resetSystem();
            return;
        }
        trailEffectId = 0; // gone with its target: a new one below
    }
    ParticleEmitterProps props(0, GFX_PARTICLE_SPEEDUP.getName());
    props.setMaxParticles(100);
    props.setAngle(0.0f);
    props.setAngleVariance(5.0f);
    props.setDuration(-1.0f);
    props.setSpeed(7.0f);
    props.setSpeedVariance(3.0f);
    props.setSourcePositionVariance(cocos2d::Vec2(1.1f, 1.1f));
    props.setParticleLifespan(1.5f);
    props.setParticleLifespanVariance(0.3f);
    props.setStartParticleSize(1.2f);
    props.setStartParticleSizeVariance(0.3f);
    props.setFinishParticleSize(6.0f);
    props.setFinishParticleSizeVariance(1.5f);
    props.setStartColor(cocos2d::Color4F(214 / 255.0f, 69 / 255.0f, 158 / 255.0f, 0.7f));
    props.setStartColorVariance(cocos2d::Color4F(10 / 255.0f, 0.0f, 15 / 255.0f, 0.1f));
    props.setFinishColor(cocos2d::Color4F(192 / 255.0f, 110 / 255.0f, 140 / 255.0f, 0.0f));
    props.setFinishColorVariance(cocos2d::Color4F(20 / 255.0f, 30 / 255.0f, 10 / 255.0f, 0.0f));
    trailEffectId = effects->create<ParticleEffect>(object->getLocalZOrder() - 1, props, object);
}

void ConstantBoostController::stopTrail()
{
    SpecialEffectsManager* effects = getEffects();
    if (!effects || trailEffectId == 0)
        return;
    if (auto trail = std::dynamic_pointer_cast<ParticleEffect>(effects->get(trailEffectId)))
        trail->getParticleSystem()->stopSystem();
}

// ---- PulsingConstantBoostController ----

GameObjectController* PulsingConstantBoostController::Spec::create(GameObject* owner) const
{
    return SpecialActionController::createFor<PulsingConstantBoostController>(owner, *this);
}

PulsingConstantBoostController::PulsingConstantBoostController(GameDirector* director_, const Spec& spec)
    : ConstantBoostController(director_, spec), pulseImpulse(spec.pulseImpulse)
{
}

void PulsingConstantBoostController::apply(GameObject* object, float progress)
{
    ConstantBoostController::apply(object, progress);
    if (progress == 0.0f)
        kickWithFlare(director, object, pulseImpulse);
}

// ---- RepulsiveConstantBoostController ----

RepulsiveConstantBoostController::Spec::Spec(const GravitonController::Spec& repulsion_, float cooldown_, float power_,
                                             float duration_)
    : repulsion(repulsion_)
{
    cooldown = cooldown_;
    power = power_;
    duration = duration_;
}

GameObjectController* RepulsiveConstantBoostController::Spec::create(GameObject* owner) const
{
    return SpecialActionController::createFor<RepulsiveConstantBoostController>(owner, *this);
}

RepulsiveConstantBoostController::RepulsiveConstantBoostController(GameDirector* director_, const Spec& spec)
    : ConstantBoostController(director_, spec), repulsion(new GravitonController(director_, spec.repulsion))
{
    halo = retainedEffectSprite(GFX_SPECIAL_GLOW.getName());
    const float side = 2.0f * spec.repulsion.influenceRadius;
    halo->setContentSize(cocos2d::Size(side, side));
    halo->setColor(cocos2d::Color3B(255, 0, 0));
    halo->setVisible(false);
}

RepulsiveConstantBoostController::~RepulsiveConstantBoostController()
{
    repulsion->release();
    halo->removeFromParent();
    cocos2d::safeRelease(halo);
}

void RepulsiveConstantBoostController::attach(GameObject* object)
{
    ConstantBoostController::attach(object);
    repulsion->attach(object);
    if (object && !halo->getParent())
        addToWorldLayer(director, halo, object->getLocalZOrder() - 1);
}

void RepulsiveConstantBoostController::detach(GameObject* object)
{
    ConstantBoostController::detach(object);
    repulsion->detach(object);
    if (attached.empty())
        halo->removeFromParent();
}

bool RepulsiveConstantBoostController::activate()
{
    if (!ConstantBoostController::activate())
        return false;
    halo->stopAllActions();
    halo->setVisible(true);
    halo->setOpacity(0);
    halo->runAction(cocos2d::FadeTo::create(kHaloFade, haloOpacity));
    return true;
}

void RepulsiveConstantBoostController::update(GameObject* object, float dt)
{
    const bool wasActive = isActive();
    ConstantBoostController::update(object, dt);
    if (object)
        halo->setPosition(object->getPosition());
    if (isActive()) {
        repulsion->update(object, dt);
        halo->setVisible(true);
    } else if (wasActive) {
        halo->stopAllActions();
        halo->runAction(cocos2d::Sequence::create(cocos2d::FadeTo::create(kHaloFade, 0), cocos2d::Hide::create()));
    }
}
