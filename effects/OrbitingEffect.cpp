#include "effects/OrbitingEffect.h"

#include <cmath>
#include <utility>

#include "Sprite.h"
#include "app/Random.h"
#include "effects/EffectNodes.h"
#include "world/GameObject.h"

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kTurn = 6.2831855f;
constexpr float kRadiansPerDegree = 0.017453292f;
} // namespace

OrbitingEffect::Spec::Spec(float radius_, std::string textureFileName_, const cocos2d::Size& size_,
                           float angularSpeed_, const cocos2d::Color3B& tint_)
    : radius(radius_), angularSpeed(angularSpeed_), size(size_), textureFileName(std::move(textureFileName_)),
      tint(tint_)
{
}

OrbitingEffect::OrbitingEffect(GameDirector* director, GameObject* target_, Spec spec_)
    : GameObjectEffect(director, target_), spec(std::move(spec_)), radius(spec.radius),
      angularSpeed(spec.angularSpeed * kRadiansPerDegree), angle((2.0f * rand01() - 1.0f) * kPi)
{
    sprite = retainedEffectSprite(spec.textureFileName);
    sprite->setContentSize(spec.size);
    // Parts turning the positive way show their picture mirrored on both axes.
    if (angularSpeed > 0.0f)
        sprite->setUVRect(cocos2d::Rect(1.0f, 1.0f, -1.0f, -1.0f));
    if (spec.tint != cocos2d::Color3B::BLACK)
        sprite->setColor(spec.tint);
    // Placed at the first update.
    if (target && target->getParent())
        target->getParent()->addChild(sprite);
}

OrbitingEffect::~OrbitingEffect() { cocos2d::safeRelease(sprite); }

void OrbitingEffect::update(float dt)
{
    runAnimators(dt);
    angle += angularSpeed * dt * speedFactor;
    if (angle > kTurn)
        angle -= kTurn;
    if (angle < -kTurn)
        angle += kTurn;
    if (target) {
        const float reach = radius * radiusFactor;
        sprite->setPosition(target->getPosition() + cocos2d::Vec2(std::cos(angle), std::sin(angle)) * reach);
    }
    sprite->setRotation(90.0f - angle * kDegreesPerRadian);
}

void OrbitingEffect::cleanup()
{
    sprite->removeFromParentAndCleanup(true);
    GameObjectEffect::cleanup();
}
