#pragma once

#include <utility>

#include "Vec2.h"
#include "effects/GameObjectEffect.h"
#include "effects/ParticleEffectSpec.h"
#include "effects/ParticleEmitterProps.h"

namespace cocos2d {
class ParticleSystemQuad;
}

// One particle system built from a property set, stepped by the effects
// update (so it stands still while the game is paused), optionally held on
// its target's position and heading. It ends softly: a finish stops the
// emission and the effect goes once the last particles have died.
class ParticleEffect : public GameObjectEffect {
public:
    using Spec = ParticleEffectSpec;
    // (followPosition, followRotation)
    using FollowFlags = std::pair<bool, bool>;

    ParticleEffect(GameDirector* director, int zOrder, ParticleEmitterProps props, FollowFlags follow,
                   cocos2d::Vec2 position, int positionType, GameObject* target);
    // Follows the target's position and heading, relative particles.
    ParticleEffect(GameDirector* director, int zOrder, ParticleEmitterProps props, GameObject* target);
    ~ParticleEffect() override;

    void update(float dt) override;
    void cleanup() override;
    // Stops emitting; removes the effect after the longest particle life.
    void finish() override;

    cocos2d::ParticleSystemQuad* getParticleSystem() const { return particleSystem; }
    bool isStopping() const { return stopping; }
    float getTimeLeft() const { return timeLeft; }

private:
    cocos2d::ParticleSystemQuad* particleSystem = nullptr; // retained
    bool followPosition;
    bool followRotation;
    bool stopping = false;
    float timeLeft = 0.0f;
};
