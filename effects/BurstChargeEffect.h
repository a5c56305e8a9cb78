#pragma once

#include "effects/GameObjectEffect.h"

namespace cocos2d {
class SpriteExt;
}

// Two blue rings on a drone that charges up to burst: they grow, turn and
// become opaque as the charge rises, and blow up and fade when the drone
// lets the charge go. The drone's burst behaviour writes `charge` every
// step and calls release.
class BurstChargeEffect : public GameObjectEffect {
public:
    BurstChargeEffect(GameDirector* director, GameObject* drone);
    ~BurstChargeEffect() override;

    // The rings follow the drone and the charge; idle while releasing.
    // Animators don't run.
    void update(float dt) override;
    void cleanup() override;

    // Ends a charge: the rings blow up and fade over 0.66 s. With `detach`
    // the effect lets go of the drone at once and removes itself when the
    // rings have faded; without it, it charges again afterwards.
    void release(bool detach);

    // 0 to 1, written by the owner every step.
    float charge = 0.0f;

    bool isReleased() const { return released; }
    cocos2d::SpriteExt* getFirstSprite() const { return firstSprite; }
    cocos2d::SpriteExt* getSecondSprite() const { return secondSprite; }

private:
    bool released = false;
    cocos2d::SpriteExt* firstSprite = nullptr;  // retained
    cocos2d::SpriteExt* secondSprite = nullptr; // retained
};
