#include "effects/GravityBurstEffect.h"

#include <algorithm>
#include <utility>

#include "Sprite.h"
#include "TweenFunction.h"
#include "effects/EffectNodes.h"
#include "resources/Images.h"

namespace {
// The ring's picture reaches a little beyond the burst's full radius.
constexpr float kRingOvershoot = 1.125f;

uint8_t opacityOf(float value)
{
    return static_cast<uint8_t>(std::clamp(static_cast<int>(value), 0, 255));
}
} // namespace

GravityBurstEffect::GravityBurstEffect(GameDirector* director, GravityBurstController* controller_, int zOrder,
                                       PositionSource positionSource_, float chargeTime_)
    : SpecialEffect(director), controller(controller_), chargeTime(chargeTime_),
      positionSource(std::move(positionSource_))
{
    if (controller) {
        controller->retain();
        spec = controller->getSpec();
    }
    sprite = retainedEffectSprite(GFX_REPULSOR_BURST.getName());
    sprite->setColor(cocos2d::Color3B(255, 0, 0));
    const float side = std::max(spec.burstRadius, 0.0f) * kRingOvershoot * 2.0f;
    sprite->setContentSize(cocos2d::Size(side, side));
    sprite->setVisible(false);
    addToWorldLayer(director, sprite, zOrder);

    baseScale = scaleFor(spec.startRadius);
    sprite->setScale(baseScale);
    sprite->setOpacity(opacityOf(maxOpacity));
}

GravityBurstEffect::~GravityBurstEffect()
{
    cocos2d::safeRelease(controller);
    cocos2d::safeRelease(sprite);
}

float GravityBurstEffect::scaleFor(float radius) const
{
    // A burst without a radius has nothing to show (and must not divide by zero).
    return spec.burstRadius > 0.0f ? radius / spec.burstRadius : 0.0f;
}

cocos2d::Vec2 GravityBurstEffect::centre() const
{
    if (positionSource)
        return positionSource();
    return controller ? controller->getCenter() : cocos2d::Vec2::ZERO;
}

void GravityBurstEffect::update(float dt)
{
    const bool bursting = controller && controller->getRemaining() > 0.0f;
    // The controller plays the burst's sound when it starts it.
    if (bursting != wasBursting)
        chargeTimer = 0.0f;
    if (bursting) {
        updateBurst(dt);
        wasBursting = true;
    } else {
        updateCharge(dt);
        wasBursting = false;
    }
}

void GravityBurstEffect::updateBurst(float)
{
    if (!controller)
        return;
    sprite->setVisible(true);
    sprite->setPosition(centre());
    sprite->setScale(scaleFor(controller->getCurrentRadius()));
    sprite->setOpacity(opacityOf(maxOpacity - static_cast<float>(static_cast<int>(maxOpacity * controller->getProgress()))));
}

void GravityBurstEffect::updateCharge(float dt)
{
    sprite->setVisible(true);
    if (chargeTime > 0.0f) {
        chargeTimer += dt;
        const float t = std::clamp(chargeTimer / chargeTime, 0.0f, 1.0f);
        const float e = cocos2d::tweenfunc::easeIn(t, 3.0f);
        sprite->setPosition(centre());
        sprite->setScale(baseScale);
        sprite->setOpacity(opacityOf(maxOpacity * e));
    } else {
        sprite->setVisible(false);
    }
}

void GravityBurstEffect::cleanup() { removeFromWorldLayer(director, sprite); }
