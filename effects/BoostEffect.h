#pragma once

#include "Vec2.h"
#include "effects/GameObjectEffect.h"

namespace cocos2d {
class SpriteExt;
}

// The flare of a kick: a red plume behind the microbe that swells, fades in
// and out over the effect's duration and closes in on the microbe as it
// goes. Every boost that kicks the microbe shows one.
class BoostEffect : public GameObjectEffect {
public:
    // The flare on `target` for `duration` seconds.
    BoostEffect(GameDirector* director, GameObject* target, float duration);
    ~BoostEffect() override;

    // Plays "impulse_boost.mp3".
    void start() override;
    // Places the flare behind the target; ends once its time is up.
    void update(float dt) override;
    void cleanup() override;

    cocos2d::SpriteExt* getSprite() const { return sprite; }
    const cocos2d::Vec2& getOffset() const { return offset; }
    float getTimeLeft() const { return timeLeft; }

private:
    cocos2d::SpriteExt* sprite = nullptr; // retained
    float timeLeft;
    cocos2d::Vec2 offset; // from the target's position, in world units
};
