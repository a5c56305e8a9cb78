#include "objects/SpecialZone.h"

#include <algorithm>
#include <cmath>

#include "ActionEase.h"
#include "ActionInstant.h"
#include "ActionInterval.h"
#include "app/AudioManager.h"
#include "app/Saturate.h"
#include "effects/ParticleEffect.h"
#include "effects/SpecialEffectsManager.h"
#include "gameplay/GameDirector.h"
#include "gameplay/Scoreboard.h"
#include "objects/ArenaHelpers.h"
#include "objects/Player.h"
#include "resources/Images.h"
#include "resources/Sounds.h"
#include "world/GameObjectManager.h"

namespace {

constexpr int kOuterRingOpacity = 140;
constexpr int kInnerRingOpacity = 160;
constexpr int kCoreOpacity = 96;

// Opacities are whole numbers kept to their low byte.
uint8_t lowByte(float value) { return static_cast<uint8_t>(static_cast<int>(value) & 0xFF); }

cocos2d::Node* makeLayer(cocos2d::Node* parent, int z, int tag)
{
    cocos2d::Node* layer = cocos2d::Node::create();
    layer->setCascadeOpacityEnabled(true);
    parent->addChild(layer, z, tag);
    return layer;
}

void addRings(cocos2d::Node* layer, int count, float radius, float startAngle, float size, uint8_t opacity,
              float rotationOffset, const cocos2d::Color3B* colour, float turn, float turnTime)
{
    forEachPointOnCircle(count, radius, startAngle, [&](const cocos2d::Vec2& p, float a, int, int) {
        cocos2d::SpriteExt* ring = makeSizedSprite(GFX_STATIC_VEINS_CLUSTER, cocos2d::Size(size, size));
        ring->setOpacity(opacity);
        ring->setRotation(rotationOffset - a * kDegreesPerRadian);
        ring->setPosition(p);
        if (colour)
            ring->setColor(*colour);
        ring->runAction(cocos2d::RepeatForever::create(cocos2d::RotateBy::create(turnTime, turn)));
        layer->addChild(ring);
    });
}

} // namespace

SpecialZone::SpecialZone(GameDirector* director_, const Spec& spec_)
    : Sensor(director_, spec_, ObjectType::SPECIAL_ZONE,
             ObjectTrait::DESTROYABLE | ObjectTrait::COLLIDABLE | ObjectTrait::SWITCHABLE | ObjectTrait::HIDEABLE),
      spec(spec_), health(spec_.health), wakeTimer(spec_.wakeUpDelay),
      scoreboard(director_ ? director_->getScoreboard() : nullptr),
      soundEnabled(spec_.health == 0.0f || spec_.health >= 0.5f)
{
    const float size = spec.radius * 1.125f * 2.0f;
    bodySprite = makeSizedSprite(spec.radius < 25.0f ? GFX_ZONE_FULL : GFX_ZONE_FULL_DENSE, cocos2d::Size(size, size));
    bodySprite->retain();
    addChild(bodySprite);

    decoration = cocos2d::Node::create();
    decoration->retain();
    decoration->setCascadeOpacityEnabled(true);
    addChild(decoration);

    addRings(makeLayer(decoration, 1, kOuterRingTag), 5, 0.12f * size, 0.0f, 0.35f * size, kOuterRingOpacity, 0.0f,
             nullptr, 360.0f, 10.0f);
    if (spec.radius > 10.0f) {
        const int count = spec.radius < 24.0f ? 9 : 12;
        const cocos2d::Color3B tint(143, 158, 247);
        addRings(makeLayer(decoration, 2, kInnerRingTag), count, 0.19f * size, static_cast<float>(M_PI) / count,
                 0.2f * size, kInnerRingOpacity, 90.0f, &tint, -360.0f, 16.0f);
    }
    cocos2d::SpriteExt* core = makeSizedSprite(GFX_WARMUP_BURST, cocos2d::Size(0.75f * size, 0.75f * size));
    core->setOpacity(kCoreOpacity);
    core->setColor(cocos2d::Color3B(221, 86, 219));
    decoration->addChild(core, 3, kCoreTag);

    if (spec.wakeUpDelay > 0.0f) {
        wakeGlow = makeSizedSprite(GFX_WARMUP_BURST, cocos2d::Size(1.1f * size, 1.1f * size));
        wakeGlow->setColor(cocos2d::Color3B(255, 166, 37));
        addChild(wakeGlow);
    }

    setHidden(!spec.enabled);
    setCascadeOpacityEnabled(true);
    updateVisuals();
}

SpecialZone::~SpecialZone()
{
    if (loopSoundPlaying)
        stopEffect(loopSoundId);
    cocos2d::safeRelease(decoration);
    cocos2d::safeRelease(bodySprite);
}

float SpecialZone::getFillFraction() const
{
    // A zone without health never finishes: it shows as empty rather than
    // as 0/0.
    if (!(spec.health > 0.0f))
        return 0.0f;
    return std::max(health, 0.0f) / spec.health;
}

float SpecialZone::getRadius() { return radius * (wakeTimer > 0.0f ? 1.125f : 1.075f); }

void SpecialZone::update(float dt)
{
    Sensor::update(dt);
    if (!enabled || inTransition)
        return;
    const float before = health;
    GameObjectManager* manager = director->getObjectManager();
    if (!insideFlag) {
        health = std::min(spec.health, health + spec.regenSpeed * dt);
        if (spec.wakeUpDelay > 0.0f)
            wakeTimer = std::min(spec.wakeUpDelay, wakeTimer + dt);
    } else {
        GameObject* object = manager ? manager->getObject(insideObjectId) : nullptr;
        float t = dt;
        if (auto* player = dynamic_cast<Player*>(object))
            t *= player->infectionRate;
        if (spec.wakeUpDelay > 0.0f)
            wakeTimer = std::max(0.0f, wakeTimer - t);
        if (wakeTimer <= 0.0f) {
            if (health > 0.0f)
                health -= t;
            pendingPoints += spec.pointBonus * t;
            bonusTimer -= t;
            if (bonusTimer <= 0.0f && pendingPoints >= 5.0f) {
                if (scoreboard) {
                    const cocos2d::Vec2 where = object ? object->getPosition() : getPosition();
                    scoreboard->addScore(ScoreCategory::SPECIAL_ZONE_BONUS, saturatedCast<long>(pendingPoints), &where);
                }
                bonusTimer = 1.0f;
                pendingPoints = 0.0f;
            }
        }
    }
    updateVisuals();
    if (before > 0.0f && spec.health > 0.0f && health <= 0.0f && manager) {
        // Disabling lets the player go, which pays the finish bonus.
        manager->setObjectEnabled(static_cast<int>(id), false);
        manager->setObjectVisible(static_cast<int>(id), false);
    }
}

void SpecialZone::dispatchToZone(int objectId, void (SpecialZone::*handler)(GameObject*))
{
    if (!enabled)
        return;
    GameObjectManager* manager = director->getObjectManager();
    GameObject* object = manager ? manager->getObject(objectId) : nullptr;
    if (object)
        (this->*handler)(object);
}

void SpecialZone::onObjectEntered(int objectId)
{
    Sensor::onObjectEntered(objectId);
    dispatchToZone(objectId, &SpecialZone::objectEntered);
}

void SpecialZone::onObjectInside(int objectId)
{
    Sensor::onObjectInside(objectId);
    dispatchToZone(objectId, &SpecialZone::objectInside);
}

void SpecialZone::onObjectLeft(int objectId)
{
    Sensor::onObjectLeft(objectId);
    if (!enabled)
        return;
    GameObjectManager* manager = director->getObjectManager();
    GameObject* object = manager ? manager->getObject(objectId) : nullptr;
    // An object that went while inside is let go all the same, so the
    // loop sound and the particles don't run on.
    if (object || objectId == insideObjectId)
        objectLeft(object);
}

void SpecialZone::objectEntered(GameObject* object)
{
    insideObjectId = static_cast<int>(object->getId());
    insideFlag = true;
    objectInside(object);
}

void SpecialZone::objectInside(GameObject* object)
{
    if (!loopSoundPlaying && effectsLevel != 0 && soundEnabled) {
        loopSoundId = playEffect(&GAME_ZONE_CLAIMING, true, 1.0f);
        loopSoundPlaying = true;
    }
    if (wakeTimer <= 0.0f && drainEffectId == 0)
        startDrainEffect(object);
}

void SpecialZone::startDrainEffect(GameObject* object)
{
    SpecialEffectsManager* effects = director->getEffectsManager();
    if (!effects)
        return;
    ParticleEmitterProps props(0, GFX_PARTICLE_INFECT.getName());
    props.setMaxParticles(10);
    props.setAngleVariance(360.0f);
    props.setDuration(-1.0f);
    props.setSourcePositionVariance(cocos2d::Vec2(4.0f, 4.0f));
    props.setParticleLifespan(1.9f);
    props.setParticleLifespanVariance(0.3f);
    props.setStartColor(cocos2d::Color4F(127 / 255.0f, 192 / 255.0f, 44 / 255.0f, 1.0f));
    props.setStartColorVariance(cocos2d::Color4F(10 / 255.0f, 10 / 255.0f, 10 / 255.0f, 0.0f));
    props.setFinishColor(cocos2d::Color4F(108 / 255.0f, 133 / 255.0f, 154 / 255.0f, 0.0f));
    props.setFinishColorVariance(cocos2d::Color4F(10 / 255.0f, 10 / 255.0f, 10 / 255.0f, 0.0f));
    props.setStartParticleSize(0.6f);
    props.setStartParticleSizeVariance(0.2f);
    props.setFinishParticleSize(14.0f);
    props.setFinishParticleSizeVariance(2.5f);
    drainEffectId = effects->create<ParticleEffect>(object->getLocalZOrder() - 1, props,
                                                    ParticleEffect::FollowFlags(true, false), object->getPosition(),
                                                    0, object);
}

void SpecialZone::stopDraining()
{
    if (loopSoundPlaying) {
        stopEffect(loopSoundId);
        loopSoundPlaying = false;
    }
    if (drainEffectId != 0) {
        if (SpecialEffectsManager* effects = director->getEffectsManager())
            if (auto effect = effects->get(drainEffectId))
                effect->finish();
        drainEffectId = 0;
    }
}

void SpecialZone::objectLeft(GameObject* object)
{
    stopDraining();
    if (spec.health > 0.0f && health <= 0.0f && spec.finishBonus > 0) {
        playEffect(&GAME_ZONE_CLAIMED, false, 1.0f);
        if (scoreboard) {
            const cocos2d::Vec2 where = object ? object->getPosition() : getPosition();
            scoreboard->addScore(ScoreCategory::SPECIAL_ZONE_FINISH, spec.finishBonus, &where);
        }
    }
    insideFlag = false;
    insideObjectId = 0;
}

void SpecialZone::setEnabled(bool on)
{
    if (on == enabled)
        return;
    enabled = on;
    if (on) {
        if (hidden)
            if (GameObjectManager* manager = director->getObjectManager())
                manager->setObjectVisible(static_cast<int>(id), true);
        return;
    }
    if (insideFlag) {
        GameObjectManager* manager = director->getObjectManager();
        objectLeft(manager ? manager->getObject(insideObjectId) : nullptr);
    }
    // The sets go too: reset and switched on again with the player inside,
    // the zone hears the player enter anew.
    releaseAll();
}

void SpecialZone::setHidden(bool hide)
{
    inTransition = true;
    stopAllActions();
    if (hide) {
        // Hidden from the moment the fade starts: a show or an enable that
        // comes during it stops the fade and brings the zone back.
        hidden = true;
        runAction(cocos2d::EaseOut::create(cocos2d::FadeOut::create(0.66f), 2.0f));
        runAction(cocos2d::Sequence::create(cocos2d::EaseOut::create(cocos2d::ScaleTo::create(0.66f, 1.3f), 1.5f),
                                            cocos2d::Hide::create(),
                                            cocos2d::CallFunc::create([this] { inTransition = false; })));
    } else {
        hidden = false;
        setScale(0.75f);
        setOpacity(0);
        setVisible(true);
        runAction(cocos2d::EaseIn::create(cocos2d::FadeIn::create(0.66f), 4.0f));
        runAction(cocos2d::Sequence::create(cocos2d::EaseOut::create(cocos2d::ScaleTo::create(0.66f, 1.0f), 1.5f),
                                            cocos2d::CallFunc::create([this] { inTransition = false; })));
    }
}

void SpecialZone::onDestroy()
{
    // Destroyed with the player inside: the drain particles must not
    // follow the player on, nor the loop sound play on.
    stopDraining();
    insideFlag = false;
    insideObjectId = 0;
    removeFromManager(this);
}

void SpecialZone::reset()
{
    health = spec.health;
    wakeTimer = spec.wakeUpDelay;
    updateVisuals();
}

void SpecialZone::updateVisuals()
{
    const float f = getFillFraction();
    if (wakeGlow && spec.wakeUpDelay > 0.0f)
        wakeGlow->setOpacity(lowByte(wakeTimer / spec.wakeUpDelay * glowStrength * 255.0f));
    const float n = std::max(std::round(spec.health), 3.0f);
    const float q = 1.0f / n;
    const float phase = (f - q * std::trunc(f / q)) / q;
    const float bump = q * std::sin(static_cast<float>(M_PI) * std::pow(std::max(1.0f - phase, 0.0f), 1.1f));
    decoration->setScale(std::max(f + bump, 0.0f));
    if (cocos2d::Node* inner = decoration->getChildByTag(kInnerRingTag)) {
        inner->setVisible(f > 0.5f);
        if (f > 0.5f)
            inner->setOpacity(lowByte((f - 0.5f) * 2.0f * kInnerRingOpacity));
    }
    if (cocos2d::Node* outer = decoration->getChildByTag(kOuterRingTag))
        outer->setOpacity(f >= 0.5f ? kOuterRingOpacity : lowByte(kOuterRingOpacity * std::pow(2.0f * f, 0.2f)));
    if (cocos2d::Node* core = decoration->getChildByTag(kCoreTag))
        core->setOpacity(lowByte(kCoreOpacity * std::pow(f, 0.25f)));
}
