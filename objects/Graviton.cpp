#include "objects/Graviton.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "ActionEase.h"
#include "ActionInterval.h"
#include "ParticleSystem.h"
#include "Texture2D.h"
#include "app/AudioManager.h"
#include "app/Saturate.h"
#include "app/Random.h"
#include "effects/GravityBurstController.h"
#include "effects/ParticleEffect.h"
#include "effects/ParticleVisibilityController.h"
#include "effects/SpecialEffectsManager.h"
#include "gameplay/GameDirector.h"
#include "objects/ArenaHelpers.h"
#include "objects/GravitonController.h"
#include "resources/Images.h"
#include "resources/Sounds.h"

namespace {

constexpr float kPi = static_cast<float>(M_PI);
// The most particles a graviton's field is drawn with.
constexpr int kMostFieldParticles = 300;

float aspectOf(cocos2d::SpriteExt* sprite)
{
    cocos2d::Texture2D* texture = sprite->getTexture();
    if (!texture || texture->getPixelsHigh() == 0)
        return 1.0f;
    return static_cast<float>(texture->getPixelsWide()) / static_cast<float>(texture->getPixelsHigh());
}

// A picture standing out from the centre at angle a, `ringRadius` away.
cocos2d::SpriteExt* addOutwardPicture(cocos2d::Node* parent, int z, const Gfx& image, float a, float ringRadius,
                                      float width, float height, bool widthByAspect, const cocos2d::Color3B& tint)
{
    cocos2d::SpriteExt* picture = makeSizedSprite(image, cocos2d::Size(width, height));
    if (widthByAspect)
        picture->setContentSize(cocos2d::Size(width * aspectOf(picture), height));
    picture->setUVRect(cocos2d::Rect(0.0f, 0.0f, 1.0f, 1.0f));
    picture->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
    picture->setRotation(90.0f - a * kDegreesPerRadian);
    picture->setPosition(cocos2d::Vec2(std::cos(a), std::sin(a)) * ringRadius);
    picture->setColor(tint);
    parent->addChild(picture, z);
    return picture;
}

// Suckers pulse outward for a pushing graviton and inward for a pulling
// one: the quick half and the slow half swap.
void pulse(cocos2d::Node* sucker, float power, float quick, float slow, float spread, float sx, float sy)
{
    if (power == 0.0f)
        return;
    const float v1 = randSigned(), v2 = randSigned();
    cocos2d::ActionInterval* grow;
    cocos2d::ActionInterval* shrink;
    if (power > 0.0f) {
        grow = cocos2d::EaseIn::create(cocos2d::ScaleTo::create(quick + spread * v1, 1.0f, 1.0f), 2.2f);
        shrink = cocos2d::EaseOut::create(cocos2d::ScaleTo::create(slow + spread * v2, sx, sy), 2.2f);
    } else {
        grow = cocos2d::EaseOut::create(cocos2d::ScaleTo::create(slow + spread * v1, 1.0f, 1.0f), 2.2f);
        shrink = cocos2d::EaseIn::create(cocos2d::ScaleTo::create(quick + spread * v2, sx, sy), 2.2f);
    }
    sucker->runAction(cocos2d::RepeatForever::create(cocos2d::Sequence::create(grow, shrink)));
}

} // namespace

bool Graviton::hasBursts(const GravityBurstControllerSpec& burst)
{
    return burst.burstDelay > 0.0f && burst.burstRadius > 0.0f && burst.burstDuration > 0.0f;
}

float Graviton::burstStartRadius(float burstRadius, float bodyRadius)
{
    float s = 0.3f * bodyRadius;
    if (burstRadius < 0.3f * bodyRadius)
        s = (burstRadius - bodyRadius) * 0.5f;
    // A burst smaller than the body would start inside out.
    return std::max(s, 0.0f);
}

Graviton::Graviton(GameDirector* director_, const Spec& spec)
    : PhysicsGameObject(director_, ObjectType::GRAVITON,
                        ObjectTrait::COLLIDABLE | ObjectTrait::SWITCHABLE | ObjectTrait::HIDEABLE, spec),
      pullSpec(spec.controllerSpec), burstSpec(spec.burstSpec), dynamicBody(spec.dynamic), enabled(spec.enabled)
{
    const float power = pullSpec.power;
    tint = power > 0.0f ? cocos2d::Color3B(162, 218, 140)
                        : (power < 0.0f ? cocos2d::Color3B(168, 185, 205) : cocos2d::Color3B(180, 180, 180));
    buildPictures();

    const float r0 = radius;
    reachRadius = std::max(pullSpec.influenceRadius, visualRadius);
    if (hasBursts(burstSpec)) {
        reachRadius = std::max(reachRadius, burstSpec.burstRadius);
        const float ringSize = 2.25f * burstSpec.burstRadius;
        burstRing = makeSizedSprite(GFX_GRAVITON_BURST_RING, cocos2d::Size(ringSize, ringSize));
        burstRing->setColor(cocos2d::Color3B(162, 188, 228));
        addChild(burstRing, 6);
        const float s = burstStartRadius(burstSpec.burstRadius, r0);
        ringBaseScale = s / burstSpec.burstRadius;
        restRing();
        burstController = dynamic_cast<GravityBurstController*>(burstSpec.create(this));
        if (burstController)
            burstController->startRadius = s;
    }
    pullController = dynamic_cast<GravitonController*>(pullSpec.create(this));
    reachSquare = cocos2d::Rect(getPositionX() - reachRadius, getPositionY() - reachRadius, 2 * reachRadius,
                                2 * reachRadius);
    visualSquare = cocos2d::Rect(getPositionX() - visualRadius, getPositionY() - visualRadius, 2 * visualRadius,
                                 2 * visualRadius);
}

Graviton::~Graviton()
{
    cocos2d::safeRelease(particleSystem);
    delete particleVisibility;
}

void Graviton::buildPictures()
{
    const float r0 = radius;
    const float power = pullSpec.power;
    pictures = cocos2d::Node::create();
    addChild(pictures, 2);
    visualRadius = 1.1f * r0;
    if (!dynamicBody) {
        visualRadius *= 1.9f;
        const float a0 = rand01() * 2.0f * kPi / 5.0f;
        forEachPointOnCircle(5, 0.8f * r0, a0, [&](const cocos2d::Vec2&, float a, int, int) {
            addOutwardPicture(pictures, 0, GFX_GRAVITON_LEG, a, 0.8f * r0, 1.8f * r0, 1.8f * r0, false,
                              cocos2d::Color3B(161, 161, 161));
        });
    }
    forEachPointOnCircle(8, 0.8f * r0, 0.0f, [&](const cocos2d::Vec2&, float a, int, int) {
        cocos2d::SpriteExt* sucker = addOutwardPicture(pictures, 1, GFX_GRAVITON_SUCKER_SMALL_MONO, a, 0.8f * r0,
                                                       0.5f * r0, 0.5f * r0, true, tint);
        pulse(sucker, power, 0.35f, 0.75f, 0.05f, 0.75f, 0.6f);
    });
    cocos2d::SpriteExt* big = makeSizedSprite(GFX_GRAVITON_BODY_BIG_MONO, cocos2d::Size(2.04f * r0, 2.04f * r0));
    big->setColor(tint);
    pictures->addChild(big, 2);
    forEachPointOnCircle(8, 0.5f * r0, kPi / 8.0f, [&](const cocos2d::Vec2&, float a, int, int) {
        cocos2d::SpriteExt* sucker = addOutwardPicture(pictures, 3, GFX_GRAVITON_SUCKER_BIG_MONO, a, 0.5f * r0,
                                                       0.67f * r0, 0.67f * r0 * 1.07f, true, tint);
        pulse(sucker, power, 0.5f, 0.95f, 0.1f, 0.9f, 0.8f);
    });
    const float smallSize = 1.05f * r0 * 1.35f;
    cocos2d::SpriteExt* small = makeSizedSprite(GFX_GRAVITON_BODY_SMALL_MONO, cocos2d::Size(smallSize, smallSize));
    small->setColor(tint);
    pictures->addChild(small, 4);
}

void Graviton::restRing()
{
    if (!burstRing)
        return;
    burstRing->setScale(ringBaseScale);
    burstRing->setOpacity(0);
}

void Graviton::onAddedToWorld()
{
    reset();
    startParticles();
}

void Graviton::startParticles()
{
    const float influence = pullSpec.influenceRadius;
    const float power = pullSpec.power;
    SpecialEffectsManager* effects = director ? director->getEffectsManager() : nullptr;
    if (!(influence > 0.0f) || power == 0.0f || !effects)
        return;
    const float r0 = radius;
    const float f = influence / 10.0f;
    const float p = std::fabs(std::min(power, 5000.0f)) / 1000.0f;
    const bool pushes = power > 0.0f;
    ParticleEmitterProps props(1, GFX_BG_BLUR.getName());
    // A wider field is drawn with more particles, up to a bound: the widest
    // the arena limits allow would make 1,380 a graviton, and seventy of
    // them took a level's start a tenth of a second (the shipped gravitons
    // make at most 177).
    props.setMaxParticles(
        std::min(kMostFieldParticles, saturatedInt(30.0 + std::trunc(30.0f * f) + std::trunc(30.0f * p))));
    props.setAngleVariance(360.0f);
    props.setParticleLifespan((influence - r0) / (5.0f * p + 2.0f));
    props.setStartColorVariance(cocos2d::Color4F(0, 0, 0, 0));
    props.setFinishColorVariance(cocos2d::Color4F(0, 0, 0, 0));
    const float inner = std::max(r0 - 1.0f, 0.0f);
    // Particles travel from the outer radius to the inner one: outward
    // for a pushing graviton, inward for a pulling one.
    props.setMinRadius(pushes ? influence : inner);
    props.setMaxRadius(pushes ? inner : influence);
    props.setStartParticleSize(pushes ? 0.15f * f + 0.15f : 0.3f * f + 0.6f);
    props.setStartParticleSizeVariance(0.1f * f);
    props.setFinishParticleSize(pushes ? 0.4f * f + 0.7f : 0.1f * f + 0.15f);
    props.setFinishParticleSizeVariance(pushes ? 0.2f * f : 0.1f * f);
    props.setStartColor(cocos2d::Color4F(0, 0, 0, pushes ? 0.3f : 0.05f));
    props.setFinishColor(cocos2d::Color4F(0, 0, 0, pushes ? 0.05f : 0.3f));
    const int effectId = effects->create<ParticleEffect>(getLocalZOrder() - 1, props,
                                                         ParticleEffect::FollowFlags(true, false), getPosition(), 1,
                                                         this);
    auto effect = std::dynamic_pointer_cast<ParticleEffect>(effects->get(effectId));
    if (!effect)
        return;
    particleSystem = effect->getParticleSystem();
    particleSystem->retain();
    const float active = (dynamicBody ? 4.0f : 3.0f) * influence;
    const float visible = (dynamicBody ? 2.5f : 1.0f) * influence;
    particleVisibility = new ParticleVisibilityController(particleSystem, director->getWorldLayer(), active, visible);
    if (!enabled) {
        particleSystem->setVisible(false);
        particleSystem->stopSystem();
    }
}

void Graviton::reset()
{
    if (burstController)
        burstController->detachAll();
    bursting = false;
    restRing();
    burstTimer = burstSpec.burstInitialDelay > 0.0f ? burstSpec.burstDelay : 0.0f;
}

void Graviton::update(float dt)
{
    contactClock += dt;
    if (!enabled)
        return;
    if (particleVisibility)
        particleVisibility->update();
    PhysicsGameObject::update(dt);

    if (burstController) {
        const bool wasRunning = burstController->getRemaining() > 0.0f;
        burstController->update(this, dt);
        if (wasRunning && burstController->getRemaining() <= 0.0f) {
            bursting = false;
            restRing();
            burstTimer = burstSpec.burstInitialDelay;
        }
        if (burstController->getRemaining() > 0.0f) {
            burstTimer = burstSpec.burstInitialDelay;
            burstRing->setScale(burstController->getCurrentRadius() / burstSpec.burstRadius);
            burstRing->setOpacity(static_cast<uint8_t>(255 - static_cast<int>(255.0f * burstController->getProgress())));
            return; // no pull while a burst runs
        }
        burstTimer += dt;
        if (burstTimer > burstSpec.burstDelay + burstSpec.burstInitialDelay) {
            burstTimer = burstSpec.burstInitialDelay;
            bursting = true;
            burstController->startBurst();
            burstController->update(this, dt);
            // A burst shorter than a step is over already.
            if (burstController->getRemaining() <= 0.0f) {
                bursting = false;
                restRing();
            }
        } else {
            const float charge = std::max(0.0f, (burstTimer - burstSpec.burstInitialDelay) / burstSpec.burstDelay);
            burstRing->setOpacity(static_cast<uint8_t>(static_cast<int>(255.0f * std::min(charge, 1.0f))));
        }
    }
    if (!bursting && pullController)
        pullController->update(this, dt);
}

void Graviton::setEnabled(bool on)
{
    if (on == enabled)
        return;
    enabled = on;
    if (on)
        setVisible(true);
    if (particleSystem) {
        particleSystem->setVisible(on);
        if (on)
            particleSystem->resetSystem();
        else
            particleSystem->stopSystem();
    }
}

void Graviton::onContact(b2Fixture*, int, int otherType, const cocos2d::Vec2&, const cocos2d::Vec2&)
{
    if (otherType != ObjectType::DRONE)
        return;
    if (contactClock > lastContactSound + 0.6f) {
        lastContactSound = contactClock;
        playEffectAt(director->getPlayerPosition(), getPosition(), &GAME_COLLISION, 1.0f, 300.0f);
    }
}

void Graviton::updateVisibility(const cocos2d::Rect& view)
{
    if (isHidden())
        return;
    reachSquare.origin = getPosition() - cocos2d::Vec2(reachRadius, reachRadius);
    const bool seen = view.intersectsRect(reachSquare);
    setVisible(seen);
    if (seen) {
        visualSquare.origin = getPosition() - cocos2d::Vec2(visualRadius, visualRadius);
        pictures->setVisible(view.intersectsRect(visualSquare));
    }
}
