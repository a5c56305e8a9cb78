/*
 * Sets up a one-shot burst by filling in the emitter fields of a quad particle system. Both
 * factories end in initWithTotalParticles(), init() by way of a default of 700. The base
 * initialiser has to run first, since it settles the capacity that the emission rate is worked out
 * from.
 */
#include "ParticleExamples.h"

namespace cocos2d {

ParticleExplosion::ParticleExplosion() = default;
ParticleExplosion::~ParticleExplosion() = default;

ParticleExplosion* ParticleExplosion::create()
{
    auto* system = new (std::nothrow) ParticleExplosion();
    return autoreleaseIfInitialised(system, system && system->init());
}

ParticleExplosion* ParticleExplosion::createWithTotalParticles(int numberOfParticles)
{
    auto* system = new (std::nothrow) ParticleExplosion();
    return autoreleaseIfInitialised(system, system && system->initWithTotalParticles(numberOfParticles));
}

bool ParticleExplosion::init() { return initWithTotalParticles(700); }

bool ParticleExplosion::initWithTotalParticles(int numberOfParticles)
{
    if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles))
        return false;
    // With 700 particles the rate below comes to 700 / 0.1 = 7000 a second.
    _duration = 0.1f;
    _mode = Mode::GRAVITY;
    _positionType = PositionType::FREE;

    _gravity = Vec2::ZERO;
    _speed = 70.0f;
    _speedVar = 40.0f;
    _radialAccel = 0.0f;
    _radialAccelVar = 0.0f;
    _tangentialAccel = 0.0f;
    _tangentialAccelVar = 0.0f;

    _angle = 90.0f;
    // The draw spans -270 to 450 degrees, two full turns, so no direction is favoured.
    _angleVar = 360.0f;
    _posVar = Vec2::ZERO;

    _life = 1.5f;
    _lifeVar = 0.25f;

    _startSize = 15.0f;
    _startSizeVar = 10.0f;
    // This marker makes initParticle() skip the end size and its variance.
    _endSize = START_SIZE_EQUAL_TO_END_SIZE;
    _endSizeVar = 0.0f;

    _startColor = Color4F(0.7f, 0.1f, 0.2f, 1.0f);
    _startColorVar = Color4F(0.5f, 0.5f, 0.5f, 0.0f);
    _endColor = Color4F(0.5f, 0.5f, 0.5f, 0.0f);
    _endColorVar = Color4F(0.5f, 0.5f, 0.5f, 0.0f);

    // Everything within the duration.
    _emissionRate = float(_totalParticles) / _duration;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    return true;
}

} // namespace cocos2d
