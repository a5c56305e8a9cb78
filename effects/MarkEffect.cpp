#include "effects/MarkEffect.h"

#include "ActionEase.h"
#include "ActionInterval.h"
#include "Sprite.h"
#include "app/Random.h"
#include "gameplay/GameDirector.h"
#include "gameplay/GameWorldLayer.h"
#include "world/GameObject.h"

namespace {
// Marks lie above the objects.
constexpr int kMarkZOrder = 15;
} // namespace

MarkEffect::MarkEffect(GameDirector* director, const Look& look, const cocos2d::Vec2& position, float rotation)
    : ActionDrivenEffect(director)
{
    sprite = cocos2d::SpriteExt::create(look.image);
    // A missing image still makes a mark that runs its course unseen.
    if (!sprite)
        sprite = cocos2d::SpriteExt::create();
    sprite->setContentSize(look.size);
    sprite->setAnchorPoint(look.anchor);
    sprite->setPosition(position);
    sprite->setRotation(rotation);
    sprite->setColor(look.colour);
    sprite->retain();
    if (GameWorldLayer* layer = director ? director->getWorldLayer() : nullptr)
        layer->addChild(sprite, kMarkZOrder);

    lifetime = look.minSeconds + look.extraSeconds * rand01();
    auto* grow = cocos2d::EaseIn::create(cocos2d::ScaleTo::create(lifetime, look.scale.x, look.scale.y), look.easeRate);
    auto* fade = cocos2d::FadeOut::create(lifetime);
    sprite->runAction(grow);
    sprite->runAction(fade);
    setAction(fade);
}

MarkEffect::~MarkEffect() { cocos2d::safeRelease(sprite); }

void MarkEffect::cleanup()
{
    if (sprite->getParent())
        sprite->getParent()->removeChild(sprite, true);
}

float MarkEffect::rotationBetween(const cocos2d::Vec2& from, const cocos2d::Vec2& to)
{
    return from.getAngle(to) * kDegreesPerRadian;
}
