#pragma once

#include "effects/MarkEffect.h"

// A red streak where a drone died, pointing away from `direction`, with the
// drone's death sound, louder the nearer the player is.
class DeathEffect : public MarkEffect {
public:
    // Beyond this distance from the player a death is silent.
    static constexpr float kHearingDistance = 300.0f;

    // `size`: the dying object's size in world units.
    DeathEffect(GameDirector* director, cocos2d::Vec2 position, cocos2d::Vec2 direction, float size);

    void start() override;
};
