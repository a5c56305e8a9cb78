#pragma once

#include <string>

#include "Types.h"
#include "Vec2.h"
#include "effects/ActionDrivenEffect.h"

namespace cocos2d {
class SpriteExt;
}

// A tinted mark in the world layer that grows and fades out once, over a
// random length of time; the effect ends with the fade. Collision and death
// marks are made this way.
class MarkEffect : public ActionDrivenEffect {
public:
    // How one kind of mark looks and moves.
    struct Look {
        std::string image;
        cocos2d::Size size;
        cocos2d::Vec2 anchor;
        cocos2d::Color3B colour;
        float minSeconds;    // the mark lives minSeconds + extraSeconds × r
        float extraSeconds;
        float easeRate;      // of the growth
        cocos2d::Vec2 scale; // reached at the end of the fade
    };

    // `rotation` in degrees.
    MarkEffect(GameDirector* director, const Look& look, const cocos2d::Vec2& position, float rotation);
    ~MarkEffect() override;

    // Takes the sprite out of the world layer (its actions stop).
    void cleanup() override;

    cocos2d::SpriteExt* getSprite() const { return sprite; }
    float getLifetime() const { return lifetime; }

    // The node rotation, in degrees, that turns direction `from` onto `to`.
    static float rotationBetween(const cocos2d::Vec2& from, const cocos2d::Vec2& to);

protected:
    cocos2d::SpriteExt* sprite = nullptr; // retained
    float lifetime = 0.0f;
};
