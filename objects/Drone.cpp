#include "objects/Drone.h"

#include <cmath>

#include <box2d/box2d.h>

#include "ActionEase.h"
#include "ActionInstant.h"
#include "ActionInterval.h"
#include "ParticleSystem.h"
#include "Sprite.h"
#include "app/AudioManager.h"
#include "app/Random.h"
#include "effects/CollisionEffect.h"
#include "effects/DeathEffect.h"
#include "effects/ParticleEffect.h"
#include "effects/ParticleVisibilityController.h"
#include "effects/SpecialEffectsManager.h"
#include "gameplay/GameDirector.h"
#include "objects/Pickup.h"
#include "objects/Player.h"
#include "resources/Images.h"
#include "resources/Sounds.h"
#include "world/GameObjectManager.h"

using cocos2d::Vec2;

namespace {
// Collisions are heard this far from the player.
constexpr float kCollisionHearing = 300.0f;
// Below this speed a dying drone counts as resting and throws its plasma
// all around; a moving one throws it ahead, at least this fast.
constexpr float kRestingSpeed = 1.5f;
constexpr float kRestingThrow = 13.2f;
constexpr float kMovingThrow = 11.0f;
constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;

Vec2 turned(Vec2 v, float degrees)
{
    return v.rotateByAngle(Vec2(), degrees * kRadiansPerDegree);
}
} // namespace

Drone::Drone(GameDirector* director_, const Spec& spec_)
    : PhysicsGameObject(director_, ObjectType::DRONE, kTraits, spec_), hitPoints(static_cast<int>(spec_.hitPoints)),
      stunResistance(spec_.stunResistance), enabled(spec_.enabled), spec(&spec_)
{
    if (spec_.controllerSpec)
        spec_.controllerSpec->create(this);
    const float side = spec_.getBoundingRadius() * 5.25f;
    stunSprite = cocos2d::Sprite::create(GFX_STUN_INDICATOR.getName());
    if (!stunSprite)
        stunSprite = cocos2d::Sprite::create();
    stunSprite->retain();
    stunSprite->setContentSize(cocos2d::Size(side, side));
    stunSprite->setVisible(false);
    addChild(stunSprite);
}

Drone::~Drone()
{
    cocos2d::safeRelease(stunSprite);
    cocos2d::safeRelease(particleSystem);
}

int Drone::getContactDamage(int) { return 1; }

void Drone::onAddedToWorld()
{
    if (!spec->particles || !director || !director->getEffectsManager())
        return;
    const ParticleEffectSpec& particles = *spec->particles;
    SpecialEffectsManager* effects = director->getEffectsManager();
    const int effectId = effects->create<ParticleEffect>(
        getLocalZOrder() - 1, particles.props, ParticleEffect::FollowFlags(particles.followPosition, particles.followRotation),
        particles.position, particles.positionType, static_cast<GameObject*>(this));
    auto effect = std::dynamic_pointer_cast<ParticleEffect>(effects->get(effectId));
    if (!effect || !effect->getParticleSystem())
        return;
    particleSystem = effect->getParticleSystem();
    particleSystem->retain();
    if (!enabled) {
        particleSystem->setVisible(false);
        particleSystem->stopSystem();
    }
    const float r = getRadius();
    particleVisibility = std::make_unique<ParticleVisibilityController>(particleSystem, director->getWorldLayer(),
                                                                        2.0f * r + 25.0f, r + 15.0f);
}

void Drone::update(float dt)
{
    PhysicsGameObject::update(dt);
    if (enabled) {
        if (stunTimer > 0.0f) {
            stunTimer -= dt;
            if (stunTimer <= 0.0f) {
                stunSprite->setVisible(false);
                if (particleSystem)
                    particleSystem->resetSystem();
            }
        } else {
            updateControllers(dt);
            if (particleVisibility)
                particleVisibility->update();
        }
    } else if (activationTimer > 0.0f) {
        activationTimer -= dt;
        if (activationTimer <= 0.0f) {
            activationTimer = 0.0f;
            applyEnabled(true);
        }
    }
}

void Drone::setEnabled(bool value)
{
    if (!value && activationTimer > 0.0f) {
        // Switched off while waiting to come on: the wait is called off.
        activationTimer = 0.0f;
        return;
    }
    if (value == enabled)
        return;
    if (value && spec->activationDelay > 0.0f) {
        activationTimer = spec->activationDelay;
        return;
    }
    applyEnabled(value);
}

void Drone::applyEnabled(bool value)
{
    enabled = value;
    if (!particleSystem)
        return;
    if (value)
        particleSystem->resetSystem();
    else
        particleSystem->stopSystem();
}

void Drone::onStun(float duration)
{
    // A stun that the resistance cancels, or one of no length at all (a
    // burst without stun), leaves the drone and its trail as they were:
    // nothing would start the trail again.
    const float effective = duration - stunResistance * duration;
    if (!(effective > 0.0f))
        return;
    stunTimer = effective;
    stunSprite->setVisible(true);
    if (particleSystem)
        particleSystem->stopSystem();
}

void Drone::onContact(b2Fixture*, int otherId, int otherType, const Vec2& relativeVelocityRef, const Vec2& pointRef)
{
    // A dead drone may still touch things until it leaves at the end of the
    // step: it must not die again.
    if (destroyed || !enabled || otherType == ObjectType::SENSOR || !director)
        return;
    const Vec2 relativeVelocity = relativeVelocityRef;
    const Vec2 point = pointRef;
    GameDirector* const run = director;
    const int ownId = static_cast<int>(getId());
    if (otherType != ObjectType::GRAVITON && (otherType != ObjectType::DRONE || ownId < otherId))
        playEffectAt(run->getPlayerPosition(), getPosition(), &GAME_COLLISION, 1.0f, kCollisionHearing);

    GameObjectManager* manager = run->getObjectManager();
    GameObject* other = manager ? manager->getObject(otherId) : nullptr;
    if (other && other->hasTrait(ObjectTrait::DAMAGING)) {
        if (isStunned())
            hitPoints = -1;
        else
            hitPoints -= other->getContactDamage(ObjectType::DRONE);
    }
    SpecialEffectsManager* effects = run->getEffectsManager();
    if (hitPoints < 1 && manager) {
        const float size = getRadius();
        // Outside the manager's update the drone leaves at once: nothing of
        // it is touched after this.
        manager->destroyObject(ownId);
        if (effects)
            effects->create<DeathEffect>(point, relativeVelocity, size);
    }
    if (otherType != ObjectType::PLAYER && effects)
        effects->create<CollisionEffect>(point, relativeVelocity);
}

void Drone::onDestroy()
{
    if (destroyed)
        return;
    destroyed = true;
    const Vec2 position = getPosition();
    Player* player = director ? director->getPlayer() : nullptr;
    if (player && body) {
        const b2Vec2 v = body->GetLinearVelocity();
        dropPickups(director, position, Vec2(v.x, v.y), spec->pickupCount, player->getSpec().pickupRadius);
    }
    leaveDeathPicture();
    if (GameObjectManager* manager = director ? director->getObjectManager() : nullptr)
        manager->removeObject(static_cast<int>(getId()));
}

void Drone::dropPickups(GameDirector* director, Vec2 position, Vec2 v, int count, float collectRadius)
{
    GameObjectManager* manager = director ? director->getObjectManager() : nullptr;
    if (!manager || count < 1 || count > 3)
        return;
    Pickup::Spec pickup(position);
    pickup.collectRadius = collectRadius;
    auto drop = [&](Vec2 velocity) {
        pickup.velocity = velocity;
        manager->createObject<Pickup>(pickup, 0);
    };
    if (count == 1) {
        drop(v);
        return;
    }
    float fanAngle = 16.0f;
    if (v.length() < kRestingSpeed) {
        v = turned(Vec2(0.0f, kRestingThrow), rand01() * 120.0f);
        fanAngle = 120.0f;
    } else if (v.length() < kMovingThrow) {
        v = v.getNormalized() * kMovingThrow;
    }
    if (count == 2) {
        for (float side : {1.0f, -1.0f}) {
            const float angle = 13.0f + 7.0f * rand01();
            drop(turned(v, side * angle) * (0.85f + 0.15f * rand01()));
        }
        return;
    }
    drop(v);
    for (float side : {1.0f, -1.0f}) {
        const float angle = fanAngle + 8.0f * rand01();
        drop(turned(v, side * angle) * (0.8f + 0.2f * rand01()));
    }
}

void Drone::leaveDeathPicture()
{
    cocos2d::Node* parent = getParent();
    if (!parent || !sprite)
        return;
    cocos2d::SpriteExt* picture = sprite;
    sprite = nullptr;
    picture->removeFromParentAndCleanup(false);
    // Whatever the sprite still ran belonged to the drone, which goes now.
    picture->stopAllActions();
    picture->setRotation(getRotation());
    picture->setPosition(getPosition());
    parent->addChild(picture, getLocalZOrder());
    picture->release(); // the parent holds it now
    picture->runAction(cocos2d::EaseOut::create(cocos2d::ScaleTo::create(0.66f, 5.0f), 1.5f));
    picture->runAction(cocos2d::Sequence::create(cocos2d::EaseOut::create(cocos2d::FadeOut::create(0.66f), 1.8f),
                                                 cocos2d::RemoveSelf::create()));

    auto* flash = cocos2d::Sprite::create(GFX_STUN_INDICATOR.getName());
    if (!flash)
        return;
    const float r = getRadius();
    flash->setContentSize(cocos2d::Size(2.0f * r, 2.0f * r));
    flash->setScale(0.0f);
    flash->setRotation(getRotation());
    flash->setPosition(getPosition());
    parent->addChild(flash, getLocalZOrder());
    flash->runAction(cocos2d::EaseOut::create(cocos2d::ScaleTo::create(0.33f, 16.0f), 2.0f));
    flash->runAction(cocos2d::Sequence::create(cocos2d::EaseOut::create(cocos2d::FadeOut::create(0.33f), 1.5f),
                                               cocos2d::RemoveSelf::create()));
}
