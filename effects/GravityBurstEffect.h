#pragma once

#include <functional>

#include "Vec2.h"
#include "effects/GravityBurstController.h"
#include "effects/SpecialEffect.h"

namespace cocos2d {
class SpriteExt;
}

// The red shock ring of a gravity burst. Between bursts the ring fades in
// at its starting size over the charge time (with no charge time it stays
// hidden); during a burst it follows the burst's radius outwards and fades;
// each burst starts with a sound. It never ends by itself: its owner
// finishes it or removes it by id.
class GravityBurstEffect : public SpecialEffect {
public:
    using PositionSource = std::function<cocos2d::Vec2()>;

    // `zOrder` is the ring's in the world layer; `positionSource`, when
    // set, places the ring (it must stay callable for the effect's life),
    // else the controller's centre does.
    GravityBurstEffect(GameDirector* director, GravityBurstController* controller, int zOrder,
                       PositionSource positionSource, float chargeTime);
    ~GravityBurstEffect() override;

    // Follows the controller: a sound at each burst's start, then the ring
    // of a burst or of the charge between bursts. Animators don't run.
    void update(float dt) override;
    void cleanup() override;

    virtual void updateBurst(float dt);
    virtual void updateCharge(float dt);

    cocos2d::SpriteExt* getSprite() const { return sprite; }
    float getBaseScale() const { return baseScale; }

private:
    cocos2d::Vec2 centre() const;
    // The ring's scale for a burst radius (its image is sized for the full radius).
    float scaleFor(float radius) const;

    GravityBurstController* controller; // retained
    GravityBurstController::Spec spec;
    cocos2d::SpriteExt* sprite = nullptr; // retained
    float baseScale = 0.0f;
    float maxOpacity = 220.0f;
    bool wasBursting = false;
    float chargeTime;
    float chargeTimer = 0.0f;
    PositionSource positionSource;
};
