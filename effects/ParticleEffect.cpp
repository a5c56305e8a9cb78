#include "effects/ParticleEffect.h"

#include <cmath>

#include "ParticleSystem.h"
#include "effects/SpecialEffectsManager.h"
#include "gameplay/GameDirector.h"
#include "gameplay/GameWorldLayer.h"
#include "world/GameObject.h"

ParticleEffect::ParticleEffect(GameDirector* director, int zOrder, ParticleEmitterProps props, FollowFlags follow,
                               cocos2d::Vec2 position, int positionType, GameObject* target)
    : GameObjectEffect(director, target), followPosition(follow.first), followRotation(follow.second)
{
    particleSystem = cocos2d::ParticleSystemQuad::create(props.dictionary);
    // A property set the engine can't build from still makes an effect,
    // one with nothing to show.
    if (!particleSystem)
        particleSystem = cocos2d::ParticleSystemQuad::create();
    particleSystem->setPositionType(static_cast<cocos2d::ParticleSystem::PositionType>(positionType));
    particleSystem->retain();
    if (!target)
        particleSystem->setPosition(position);
    if (GameWorldLayer* layer = director ? director->getWorldLayer() : nullptr)
        layer->addChild(particleSystem, zOrder);
    // Only the effect steps it, with the effects' time.
    particleSystem->unscheduleUpdate();
}

ParticleEffect::ParticleEffect(GameDirector* director, int zOrder, ParticleEmitterProps props, GameObject* target)
    : ParticleEffect(director, zOrder, std::move(props), FollowFlags(true, true), cocos2d::Vec2::ZERO, 1, target)
{
}

ParticleEffect::~ParticleEffect() { cocos2d::safeRelease(particleSystem); }

void ParticleEffect::update(float dt)
{
    if (!stopping) {
        if (target) {
            if (followPosition)
                particleSystem->setPosition(target->getPosition());
            if (followRotation)
                particleSystem->setAngle(-target->getRotation() - 90.0f);
        }
    } else {
        timeLeft -= dt;
        if (timeLeft <= 0.0f)
            SpecialEffect::finish();
    }
    particleSystem->update(dt);
}

void ParticleEffect::finish()
{
    stopping = true;
    timeLeft = particleSystem->getLife() + std::fabs(particleSystem->getLifeVar());
    particleSystem->stopSystem();
}

void ParticleEffect::cleanup()
{
    if (particleSystem->getParent())
        particleSystem->getParent()->removeChild(particleSystem, true);
    GameObjectEffect::cleanup();
}
