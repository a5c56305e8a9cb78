#include "effects/CollisionEffect.h"

#include "effects/SpecialEffectsManager.h"
#include "gameplay/GameDirector.h"
#include "resources/Images.h"

namespace {
MarkEffect::Look collisionLook()
{
    // The negative height flips the image so it opens along the normal.
    return {GFX_COLLISION_INDICATOR.name, cocos2d::Size(2.0f, -1.0f), cocos2d::Vec2(0.5f, 0.5f),
            cocos2d::Color3B(0, 0, 255), 0.35f, 0.45f, 0.6f, cocos2d::Vec2(8.0f, 6.0f)};
}
} // namespace

CollisionEffect::CollisionEffect(GameDirector* director, cocos2d::Vec2 position, cocos2d::Vec2 normal)
    : MarkEffect(director, collisionLook(), position, rotationBetween(normal, cocos2d::Vec2(0.0f, 1.0f)))
{
}

void CollisionEffect::start()
{
    if (SpecialEffectsManager* manager = director ? director->getEffectsManager() : nullptr)
        manager->capOf<CollisionEffect>(kMostOnAtOnce).admit(*manager, static_cast<int>(id));
}

void CollisionEffect::cleanup()
{
    MarkEffect::cleanup();
    if (SpecialEffectsManager* manager = director ? director->getEffectsManager() : nullptr)
        manager->capOf<CollisionEffect>(kMostOnAtOnce).leave(static_cast<int>(id));
}
