#include "effects/BoostEffect.h"

#include <cmath>

#include "ActionEase.h"
#include "ActionInterval.h"
#include "Sprite.h"
#include "app/AudioManager.h"
#include "effects/EffectNodes.h"
#include "resources/Images.h"
#include "resources/Sounds.h"
#include "world/GameObject.h"

BoostEffect::BoostEffect(GameDirector* director, GameObject* target, float duration)
    : GameObjectEffect(director, target), timeLeft(duration)
{
    sprite = retainedEffectSprite(GFX_BOOST_INDICATOR.getName());
    if (!target)
        return;
    const float r = target->getRadius();
    const float rotation = target->getRotation();
    sprite->setContentSize(cocos2d::Size(1.5f * r, 1.9f * r));
    sprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.85f));
    sprite->setRotation(rotation);
    sprite->setColor(cocos2d::Color3B(205, 40, 40));
    sprite->setOpacity(0);
    // Node rotation turns clockwise in degrees.
    offset = cocos2d::Vec2(0.0f, 3.6f * r).rotateByAngle(cocos2d::Vec2::ZERO, -rotation * 3.14159265f / 180.0f);
    sprite->setPosition(target->getPosition() + offset);
    addToWorldLayer(director, sprite, target->getLocalZOrder() + 1);

    sprite->runAction(cocos2d::EaseOut::create(cocos2d::ScaleTo::create(duration, 1.5f, 2.0f), 1.2f));
    sprite->runAction(cocos2d::Sequence::create(cocos2d::EaseIn::create(cocos2d::FadeIn::create(0.33f * duration), 1.5f),
                                                cocos2d::EaseOut::create(cocos2d::FadeOut::create(0.66f * duration), 1.5f)));
}

BoostEffect::~BoostEffect() { cocos2d::safeRelease(sprite); }

void BoostEffect::start() { playEffect(&GAME_IMPULSE_BOOST, false, 1.0f); }

void BoostEffect::update(float dt)
{
    if (timeLeft < 0.0f) {
        finish();
        return;
    }
    timeLeft -= dt;
    if (target)
        sprite->setPosition(target->getPosition() + offset);
    // Per frame: the flare closes in on the microbe.
    offset *= 0.95f;
}

void BoostEffect::cleanup()
{
    removeFromWorldLayer(director, sprite);
    GameObjectEffect::cleanup();
}
