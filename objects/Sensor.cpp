#include "objects/Sensor.h"

#include "ActionEase.h"
#include "ActionInstant.h"
#include "ActionInterval.h"
#include "gameplay/GameDirector.h"
#include "world/GameObjectManager.h"

namespace {
// A switched-off sensor shows faintly.
constexpr uint8_t kDisabledOpacity = 96;
} // namespace

Sensor::Sensor(GameDirector* director_, const Spec& spec)
    : PhysicsGameObject(director_, ObjectType::SENSOR,
                        ObjectTrait::HIDEABLE | ObjectTrait::SWITCHABLE | ObjectTrait::COLLIDABLE, spec)
{
    setVisible(spec.isVisible);
    hidden = !spec.isVisible;
    if (sprite && spec.isVisible && !spec.enabled)
        sprite->setOpacity(kDisabledOpacity);
    // The switch animation runs once at creation, whichever way it goes.
    enabled = !spec.enabled;
    setEnabled(spec.enabled);
}

Sensor::Sensor(GameDirector* director_, const Spec& spec, int type_, int traits_)
    : PhysicsGameObject(director_, type_, traits_, spec), enabled(spec.enabled)
{
}

void Sensor::update(float dt)
{
    PhysicsGameObject::update(dt);
    if (!enabled)
        return;
    // What hears an entry may switch this sensor off (a neuron that goes out
    // once entered), which lets go of everything it held: report from a copy
    // and stop there.
    const std::set<int> now = touching;
    for (int id : now) {
        if (inside.erase(id) == 0)
            onObjectEntered(id);
        if (!enabled)
            return;
    }
    // Touched at the last update but not since.
    const std::set<int> gone = inside;
    for (int id : gone) {
        onObjectLeft(id);
        if (!enabled)
            return;
    }
    inside = touching;
    touching.clear();
}

void Sensor::onContact(b2Fixture*, int otherId, int, const cocos2d::Vec2&, const cocos2d::Vec2&)
{
    if (!enabled)
        return;
    touching.insert(otherId);
    onObjectInside(otherId);
}

void Sensor::onObjectEntered(int objectId)
{
    if (GameObjectManager* manager = director->getObjectManager())
        manager->notifyActionListeners(&GameObjectActionListener::onAreaEntered, static_cast<int>(id), objectId);
}

void Sensor::onObjectInside(int objectId)
{
    if (GameObjectManager* manager = director->getObjectManager())
        manager->notifyActionListeners(&GameObjectActionListener::onInsideArea, static_cast<int>(id), objectId);
}

void Sensor::onObjectLeft(int objectId)
{
    if (GameObjectManager* manager = director->getObjectManager())
        manager->notifyActionListeners(&GameObjectActionListener::onAreaLeft, static_cast<int>(id), objectId);
}

void Sensor::releaseAll()
{
    std::set<int> present;
    present.swap(inside);
    present.insert(touching.begin(), touching.end());
    touching.clear();
    GameObjectManager* manager = director->getObjectManager();
    if (!manager)
        return;
    for (int objectId : present)
        manager->notifyActionListeners(&GameObjectActionListener::onAreaLeft, static_cast<int>(id), objectId);
}

void Sensor::setEnabled(bool on)
{
    if (on == enabled)
        return;
    enabled = on;
    // Hidden or shown, a switched-off sensor lets go of what it held: a
    // script waiting for the player to leave hears it, and switched on
    // again the sensor reports the player entering anew.
    if (!on)
        releaseAll();
    if (hidden || !sprite)
        return;
    sprite->stopAllActions();
    if (on) {
        sprite->runAction(cocos2d::EaseIn::create(cocos2d::FadeIn::create(1.0f), 1.0f));
        sprite->runAction(cocos2d::RepeatForever::create(cocos2d::RotateBy::create(60.0f, 360.0f)));
        sprite->runAction(cocos2d::Sequence::create(
            cocos2d::EaseOut::create(cocos2d::ScaleTo::create(0.4f, 1.25f), 1.5f),
            cocos2d::EaseIn::create(cocos2d::ScaleTo::create(0.6f, 1.0f), 1.5f)));
    } else {
        sprite->runAction(cocos2d::EaseOut::create(cocos2d::FadeTo::create(1.0f, kDisabledOpacity), 1.0f));
    }
}

void Sensor::setHidden(bool hide)
{
    if (hide == hidden)
        return;
    hidden = hide;
    if (!sprite) {
        setVisible(!hide);
        return;
    }
    sprite->stopAllActions();
    if (!hide) {
        sprite->setOpacity(0);
        sprite->setScale(1.5f);
        setVisible(true);
        sprite->runAction(cocos2d::EaseIn::create(cocos2d::FadeTo::create(0.25f, enabled ? 255 : kDisabledOpacity), 1.2f));
        sprite->runAction(cocos2d::EaseIn::create(cocos2d::ScaleTo::create(0.25f, 1.0f), 1.2f));
    } else {
        sprite->runAction(cocos2d::Sequence::create(cocos2d::FadeOut::create(0.25f),
                                                    cocos2d::CallFunc::create([this] { setVisible(false); })));
    }
}
