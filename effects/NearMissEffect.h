#pragma once

#include "Vec2.h"
#include "effects/SpecialEffect.h"

namespace cocos2d {
class SpriteExt;
}

// Marks the spot where an enemy passed close by the player: a blue mark
// stretches out along the pass and fades within 0.75 s, with a fly-by sound.
class NearMissEffect : public SpecialEffect {
public:
    // `position` in world units; `angle` in radians, the direction of the pass.
    NearMissEffect(GameDirector* director, const cocos2d::Vec2& position, float angle);
    ~NearMissEffect() override;

    void start() override;
    // Stretches and fades the mark; ends itself once its time has run out.
    // Animators don't run.
    void update(float dt) override;
    void cleanup() override;

    cocos2d::SpriteExt* getSprite() const { return sprite; }
    float getLife() const { return life; }

private:
    cocos2d::SpriteExt* sprite = nullptr; // retained
    float life = 0.75f;                   // seconds left
};
