#include "effects/BurstChargeEffect.h"

#include "ActionEase.h"
#include "ActionInstant.h"
#include "ActionInterval.h"
#include "Sprite.h"
#include "effects/EffectNodes.h"
#include "resources/Images.h"
#include "world/GameObject.h"

namespace {
constexpr int kRingZOrder = 15;
constexpr float kReleaseSeconds = 0.66f;
constexpr float kReleaseScale = 10.0f;

cocos2d::FiniteTimeAction* blowUp()
{
    return cocos2d::EaseOut::create(cocos2d::ScaleTo::create(kReleaseSeconds, kReleaseScale), 2.0f);
}
cocos2d::FiniteTimeAction* fade() { return cocos2d::EaseOut::create(cocos2d::FadeOut::create(kReleaseSeconds), 1.5f); }
} // namespace

BurstChargeEffect::BurstChargeEffect(GameDirector* director, GameObject* drone) : GameObjectEffect(director, drone)
{
    // The rings start four drone radii across.
    const float side = drone ? drone->getRadius() * 4.0f : 0.0f;
    for (cocos2d::SpriteExt** ring : {&firstSprite, &secondSprite}) {
        cocos2d::SpriteExt* sprite = retainedEffectSprite(GFX_DRONE_BURST_CHARGE.getName());
        sprite->setContentSize(cocos2d::Size(side, side));
        sprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        if (drone)
            sprite->setPosition(drone->getPosition());
        sprite->setColor(cocos2d::Color3B(0, 0, 255));
        addToWorldLayer(director, sprite, kRingZOrder);
        *ring = sprite;
    }
}

BurstChargeEffect::~BurstChargeEffect()
{
    // The release animation calls back into this effect.
    secondSprite->stopAllActions();
    cocos2d::safeRelease(firstSprite);
    cocos2d::safeRelease(secondSprite);
}

void BurstChargeEffect::update(float)
{
    // Once let go of, the drone is no longer followed.
    if (released || !target)
        return;
    const cocos2d::Vec2 position = target->getPosition();
    const auto opacity = static_cast<uint8_t>(static_cast<int>(charge * 255.0f));

    firstSprite->setPosition(position);
    firstSprite->setOpacity(opacity);
    firstSprite->setScale(charge * 0.3f + 0.7f);
    firstSprite->setRotation(charge * 60.0f);

    secondSprite->setPosition(position);
    secondSprite->setOpacity(opacity);
    secondSprite->setScale(2.0f - charge);
    secondSprite->setRotation(charge * 60.0f + 60.0f);
}

void BurstChargeEffect::release(bool detach)
{
    released = true;
    if (detach)
        GameObjectEffect::cleanup();
    firstSprite->runAction(cocos2d::Spawn::create(blowUp(), fade()));
    secondSprite->runAction(cocos2d::Spawn::create(
        blowUp(), cocos2d::Sequence::create(fade(), cocos2d::CallFunc::create([this, detach] {
            released = false;
            if (detach)
                finish();
        }))));
}

void BurstChargeEffect::cleanup()
{
    GameObjectEffect::cleanup();
    removeFromWorldLayer(director, firstSprite);
    removeFromWorldLayer(director, secondSprite);
}
