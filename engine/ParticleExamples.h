#pragma once

#include "ParticleSystem.h"

namespace cocos2d {

// A short burst thrown in every direction from one point: gravity mode, a
// tenth of a second of emission that puts out every particle at once, warm
// colours fading out, soft dots. Every value can be changed with the
// system's setters after creation.
class ParticleExplosion : public ParticleSystemQuad {
public:
    static ParticleExplosion* create();
    static ParticleExplosion* createWithTotalParticles(int numberOfParticles);

    bool init() override;
    bool initWithTotalParticles(int numberOfParticles) override;

    ParticleExplosion();
    ~ParticleExplosion() override;
};

} // namespace cocos2d
