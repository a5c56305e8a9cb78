#include "effects/NearMissEffect.h"

#include <cmath>

#include "Sprite.h"
#include "app/AudioManager.h"
#include "effects/EffectNodes.h"
#include "resources/Images.h"
#include "resources/Sounds.h"
#include "world/GameObject.h"

namespace {
constexpr int kMarkZOrder = 15;
constexpr float kLifetime = 0.75f;
} // namespace

NearMissEffect::NearMissEffect(GameDirector* director, const cocos2d::Vec2& position, float angle)
    : SpecialEffect(director)
{
    sprite = retainedEffectSprite(GFX_NEAR_MISS_INDICATOR_V2.getName());
    sprite->setContentSize(cocos2d::Size(0.5f, 1.0f));
    sprite->setPosition(position);
    sprite->setRotation(angle * -kDegreesPerRadian);
    sprite->setColor(cocos2d::Color3B(32, 32, 255));
    addToWorldLayer(director, sprite, kMarkZOrder);
    life = kLifetime;
}

NearMissEffect::~NearMissEffect() { cocos2d::safeRelease(sprite); }

void NearMissEffect::start() { playEffect(&GAME_FLYBY); }

void NearMissEffect::update(float dt)
{
    if (life < 0.0f) {
        finish();
        return;
    }
    // The mark starts a quarter grown (its time is 0.75 of a unit curve)
    // and stretches twice as far along the pass as across it.
    const float t = 1.0f - life;
    const float p = std::pow(t, 0.8f);
    sprite->setScale(p * 10.0f, p * 20.0f);
    sprite->setOpacity(static_cast<uint8_t>(static_cast<int>(255.0f - t * t * 255.0f)));
    life -= dt;
}

void NearMissEffect::cleanup() { removeFromWorldLayer(director, sprite); }
