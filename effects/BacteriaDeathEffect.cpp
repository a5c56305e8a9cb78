#include "effects/BacteriaDeathEffect.h"

#include <algorithm>

#include "ActionInstant.h"
#include "ActionInterval.h"
#include "ParticleExamples.h"
#include "app/AudioManager.h"
#include "effects/EffectNodes.h"
#include "effects/ParticleEmitterProps.h"
#include "gameplay/GameDirector.h"
#include "resources/Images.h"
#include "resources/Sounds.h"
#include "world/GameObject.h"

namespace {
// From the moment of death: the body shrinks for 0.1 s, then 1.5 s pass
// before the run is lost.
constexpr float kShrinkSeconds = 0.1f;
constexpr float kAfterDeathSeconds = 1.5f;
// At this speed and above the explosion is thrown narrowest and fastest.
constexpr float kFullThrowSpeed = 80.0f;
constexpr int kExplosionParticles = 200;
constexpr float kExplosionSeconds = 0.2f;
constexpr int kExplosionZOrder = 15;
constexpr int kSprayZOrder = 16;
} // namespace

BacteriaDeathEffect::Throw BacteriaDeathEffect::throwFor(float speed)
{
    const float f = std::clamp(speed, 0.0f, kFullThrowSpeed) / kFullThrowSpeed;
    Throw result;
    result.angleVariance = 180.0f - f * 150.0f;
    result.speed = static_cast<int>(5.0f + f * 5.0f);
    result.speedVariance = static_cast<float>(result.speed) * 0.75f;
    return result;
}

BacteriaDeathEffect::BacteriaDeathEffect(GameDirector* director, cocos2d::Node* body_, cocos2d::Vec2 velocity)
    : SpecialEffect(director), body(body_)
{
    if (body) {
        body->retain();
        addToWorldLayer(director, body, 0);
        body->setCascadeOpacityEnabled(true);
        body->runAction(cocos2d::Sequence::create(cocos2d::ScaleTo::create(kShrinkSeconds, 0.0f),
                                                  cocos2d::DelayTime::create(kAfterDeathSeconds),
                                                  cocos2d::CallFunc::create([this] {
                                                      playedOut = true;
                                                      finish();
                                                  })));
    }
    buildExplosion(velocity);
    buildSpray();
}

BacteriaDeathEffect::~BacteriaDeathEffect()
{
    // Its sequence calls back into this effect.
    if (body)
        body->stopAllActions();
    cocos2d::safeRelease(body);
    cocos2d::safeRelease(explosion);
    cocos2d::safeRelease(spray);
}

void BacteriaDeathEffect::buildExplosion(const cocos2d::Vec2& velocity)
{
    explosion = cocos2d::ParticleExplosion::createWithTotalParticles(kExplosionParticles);
    if (!explosion)
        return;
    explosion->retain();
    explosion->setPositionType(cocos2d::ParticleSystem::PositionType::RELATIVE);
    explosion->setDuration(kExplosionSeconds);
    explosion->setLife(0.6f);
    // Our own choices where the preset's values don't fit a 0.6 s burst:
    // lives vary by 0.15 s, all particles leave within the 0.2 s of
    // emission, no radial or sideways pull (the velocity used as gravity
    // carries them), the engine's soft dot with premultiplied alpha.
    explosion->setLifeVar(0.15f);
    explosion->setEmissionRate(static_cast<float>(kExplosionParticles) / kExplosionSeconds);
    explosion->setRadialAccel(0.0f);
    explosion->setRadialAccelVar(0.0f);
    explosion->setTangentialAccel(0.0f);
    explosion->setTangentialAccelVar(0.0f);
    explosion->setTexture(nullptr);
    explosion->setBlendFunc(cocos2d::BlendFunc::ALPHA_PREMULTIPLIED);

    explosion->setStartColor(cocos2d::Color4F(0.7f, 0.1f, 0.2f, 1.0f));
    explosion->setStartColorVar(cocos2d::Color4F(0.0f, 0.0f, 0.0f, 0.0f));
    explosion->setEndColor(cocos2d::Color4F(0.7f, 0.1f, 0.2f, 0.0f));
    explosion->setEndColorVar(cocos2d::Color4F(0.0f, 0.0f, 0.0f, 0.0f));
    explosion->setStartSize(1.2f);
    explosion->setStartSizeVar(0.2f);
    explosion->setEndSize(0.8f);
    if (body)
        explosion->setPosition(body->getPosition());
    // The faster the microbe died, the narrower and faster the burst, and
    // its own velocity pulls the particles further along.
    explosion->setGravity(velocity);
    explosion->setAngle(velocity.getAngle() * kDegreesPerRadian);
    const Throw thrown = throwFor(velocity.length());
    explosion->setAngleVar(thrown.angleVariance);
    explosion->setSpeed(static_cast<float>(thrown.speed));
    explosion->setSpeedVar(thrown.speedVariance);
    addToWorldLayer(director, explosion, kExplosionZOrder);
}

void BacteriaDeathEffect::buildSpray()
{
    ParticleEmitterProps props(1, GFX_BG_PARTICLE_3.getName());
    props.setMaxParticles(50);
    props.setAngleVariance(360.0f);
    props.setDuration(0.35f);
    props.setSourcePositionVariance(cocos2d::Vec2(1.0f, 1.0f));
    props.setSourcePosition(body ? body->getPosition() : cocos2d::Vec2::ZERO);
    props.setParticleLifespan(1.3f);
    props.setStartColor(cocos2d::Color4F(142.0f / 255.0f, 15.0f / 255.0f, 63.0f / 255.0f, 0.4f));
    props.setStartColorVariance(cocos2d::Color4F(0.0f, 0.0f, 0.0f, 0.0f));
    props.setFinishColor(cocos2d::Color4F(142.0f / 255.0f, 15.0f / 255.0f, 63.0f / 255.0f, 0.0f));
    props.setFinishColorVariance(cocos2d::Color4F(0.0f, 0.0f, 0.0f, 0.0f));
    props.setStartParticleSize(4.6f);
    props.setStartParticleSizeVariance(1.2f);
    props.setFinishParticleSize(2.0f);
    props.setFinishParticleSizeVariance(0.5f);
    // The dots start half a unit out and spread to eight.
    props.setMaxRadius(0.5f);
    props.setMinRadius(8.0f);

    spray = cocos2d::ParticleSystemQuad::create(props.dictionary);
    if (!spray)
        return;
    spray->retain();
    spray->setPositionType(cocos2d::ParticleSystem::PositionType::RELATIVE);
    addToWorldLayer(director, spray, kSprayZOrder);
}

void BacteriaDeathEffect::start() { playEffect(&GAME_PLAYER_DEATH); }

void BacteriaDeathEffect::cleanup()
{
    removeFromWorldLayer(director, explosion);
    removeFromWorldLayer(director, spray);
    removeFromWorldLayer(director, body);
    // A death cut short (the run restarted or left meanwhile) loses nothing.
    if (playedOut && director)
        director->setState(GameState::LOST, false);
}
