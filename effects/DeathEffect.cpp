#include "effects/DeathEffect.h"

#include "Sprite.h"
#include "app/AudioManager.h"
#include "gameplay/GameDirector.h"
#include "resources/Images.h"
#include "resources/Sounds.h"

namespace {
MarkEffect::Look deathLook(float size)
{
    return {GFX_DEATH_INDICATOR.name, cocos2d::Size(size * 0.5f, size), cocos2d::Vec2(0.5f, 0.8f),
            cocos2d::Color3B(255, 0, 0), 0.4f, 0.3f, 0.4f, cocos2d::Vec2(16.0f, 20.0f)};
}
} // namespace

DeathEffect::DeathEffect(GameDirector* director, cocos2d::Vec2 position, cocos2d::Vec2 direction, float size)
    : MarkEffect(director, deathLook(size), position, rotationBetween(direction, cocos2d::Vec2(0.0f, -1.0f)))
{
}

void DeathEffect::start()
{
    if (!director)
        return;
    // Heard from where the player is (the camera when there is none).
    playEffectAt(director->getPlayerPosition(), sprite->getPosition(), &GAME_DRONE_DEATH, 1.0f, kHearingDistance);
}
