#include "objects/StaticObject.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "ActionEase.h"
#include "ActionInstant.h"
#include "ActionInterval.h"
#include "gameplay/GameDirector.h"
#include "objects/ArenaHelpers.h"
#include "world/GameObjectManager.h"

namespace {
constexpr uint8_t kDisabledOpacity = 75;
} // namespace

BounceHit bounceHitAt(float fromLeft, float fromRight, float fromBottom, float fromTop, bool leftCorner, float speed)
{
    BounceHit hit;
    const float dy = std::min(fromBottom, fromTop);
    const float dx = std::min(fromLeft, fromRight);
    const bool vertical = dx > dy;
    if (dy < 0.15f && dx < 0.15f) {
        hit.skewOn = true;
        hit.skewOnX = !vertical;
        const bool nearCornerSide = leftCorner ? fromLeft < 0.15f : fromRight < 0.15f;
        if (nearCornerSide)
            hit.skewSign = (fromBottom < 0.15f && vertical) || (fromTop < 0.15f && !vertical);
        else
            hit.skewSign = (fromBottom < 0.15f && !vertical) || (fromTop < 0.15f && vertical);
    } else {
        hit.scaleSign = vertical;
    }
    hit.intensity = std::min(1.0f, speed / 12.0f * 0.6f + 0.4f);
    return hit;
}

StaticObject::StaticObject(GameDirector* director_, const Spec& spec)
    : PhysicsGameObject(director_, ObjectType::ARENA,
                        ObjectTrait::DESTROYABLE | ObjectTrait::COLLIDABLE | ObjectTrait::SWITCHABLE
                            | ObjectTrait::HIDEABLE | ObjectTrait::DAMAGING,
                        spec),
      enabled(spec.enabled), hitRect(spec.bounds)
{
    if (spec.colour != cocos2d::Color3B::BLACK) {
        setCascadeColorEnabled(true);
        setColor(spec.colour);
    }
    setCascadeOpacityEnabled(true);
    if (spec.opacity != 255)
        setOpacity(spec.opacity);
    hidden = !spec.isVisible;
    setVisible(spec.isVisible);
    if (!enabled) {
        if (sprite)
            sprite->setOpacity(kDisabledOpacity);
        // A block that starts open lets things through from the start, as
        // one opened later does.
        applyCollisionMask(0);
    }
    if (body && spec.dynamic)
        bounce = std::make_unique<BounceEffect>(this, 2.0f, 3.0f, false, 2.25f, 0.05f);
}

StaticObject::~StaticObject() = default;

int StaticObject::getContactDamage(int otherType) { return otherType == ObjectType::DRONE ? 1 : 0; }

void StaticObject::update(float dt)
{
    PhysicsGameObject::update(dt);
    if (bounce)
        bounce->update(dt);
}

void StaticObject::onRemovedFromWorld()
{
    bounce.reset(); // it holds the node
    PhysicsGameObject::onRemovedFromWorld();
}

void StaticObject::onContact(b2Fixture*, int, int, const cocos2d::Vec2& relativeVelocity, const cocos2d::Vec2& point)
{
    if (!bounce)
        return;
    const cocos2d::Vec2 local = pointInNodeFrame(this, point);
    const float w = hitRect.size.width > 0.0f ? hitRect.size.width : 1.0f;
    const float h = hitRect.size.height > 0.0f ? hitRect.size.height : 1.0f;
    const BounceHit hit = bounceHitAt(std::fabs(local.x - hitRect.getMinX()) / w,
                                      std::fabs(local.x - hitRect.getMaxX()) / w,
                                      std::fabs(local.y - hitRect.getMinY()) / h,
                                      std::fabs(local.y - hitRect.getMaxY()) / h, true, relativeVelocity.length());
    bounce->trigger(hit.scaleSign, hit.skewOn, hit.skewOnX, hit.skewSign, hit.intensity);
}

void StaticObject::fadeToState()
{
    sprite->runAction(cocos2d::EaseIn::create(cocos2d::FadeTo::create(0.25f, enabled ? 255 : kDisabledOpacity), 1.2f));
}

void StaticObject::setEnabled(bool on)
{
    enabled = on;
    if (!hidden && sprite) {
        sprite->stopAllActions();
        fadeToState();
    } else if (hidden && on) {
        if (GameObjectManager* manager = director->getObjectManager())
            manager->setObjectVisible(static_cast<int>(id), true);
    }
    setCollisionMask(on ? kCollisionMask : 0);
}

void StaticObject::setHidden(bool hide)
{
    hidden = hide;
    if (!sprite) {
        setVisible(false);
        return;
    }
    sprite->stopAllActions();
    if (hide) {
        sprite->runAction(
            cocos2d::Sequence::create(cocos2d::FadeOut::create(0.25f), cocos2d::CallFunc::create([this] { setVisible(false); })));
    } else {
        sprite->setOpacity(0);
        setVisible(true);
        fadeToState();
    }
}

void StaticObject::onDestroy()
{
    if (getParent() && sprite) {
        cocos2d::SpriteExt* burst = sprite;
        burst->retain();
        burst->removeFromParentAndCleanup(false);
        // A fade still running would call back into the block once it is
        // gone: the burst runs its own actions only.
        burst->stopAllActions();
        burst->setRotation(getRotation() + burst->getRotation());
        burst->setPosition(getPosition());
        getParent()->addChild(burst, getLocalZOrder());
        cocos2d::safeRelease(sprite);
        burst->runAction(cocos2d::EaseOut::create(cocos2d::ScaleTo::create(0.66f, 3.0f), 1.5f));
        burst->runAction(cocos2d::Sequence::create(cocos2d::EaseOut::create(cocos2d::FadeOut::create(0.66f), 3.0f),
                                                   cocos2d::RemoveSelf::create()));
        burst->release();
    }
    removeFromManager(this);
}
