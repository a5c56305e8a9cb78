#pragma once

#include <memory>

#include "effects/BounceEffect.h"
#include "world/ObjectSpecs.h"
#include "world/PhysicsGameObject.h"

// A shaped obstacle or a piece of scenery built from a shape file: fixed
// calcified blocks, loose blocks that drift and wobble when hit, vein and
// neuron pieces, fog and background layers. Scripts open and close them
// like doors: a disabled one fades to a ghost and lets everything through.
class StaticObject : public PhysicsGameObject {
public:
    using Spec = StaticObjectSpec;

    // Everything a block stops: the player, debris, gravitons, drones,
    // bubble traps, other arena objects and pickups.
    static constexpr uint16_t kCollisionMask = ObjectType::PLAYER | ObjectType::DEBRIS | ObjectType::GRAVITON
        | ObjectType::DRONE | ObjectType::BUBBLE_TRAP | ObjectType::ARENA | ObjectType::PICKUP;

    StaticObject(GameDirector* director, const Spec& spec);
    ~StaticObject() override;

    bool isEnabled() override { return enabled; }
    // Hurts drones only, as the walls do.
    int getContactDamage(int otherType) override;
    void setEnabled(bool enabled) override;
    void setHidden(bool hidden) override;
    void onDestroy() override;
    void onContact(b2Fixture* ownFixture, int otherId, int otherType, const cocos2d::Vec2& relativeVelocity,
                   const cocos2d::Vec2& point) override;
    void update(float dt) override;
    void onRemovedFromWorld() override;

    BounceEffect* getBounce() const { return bounce.get(); }

private:
    // Fades the sprite to the look of the enabled state.
    void fadeToState();

    bool enabled;
    std::unique_ptr<BounceEffect> bounce; // loose blocks only
    cocos2d::Rect hitRect;
};

// Where a hit lands on a box, as the wobble of blocks and debris takes it:
// the distances to its four sides as shares of its size.
struct BounceHit {
    bool scaleSign = false;
    bool skewOn = false;
    bool skewOnX = false;
    bool skewSign = false;
    float intensity = 0.0f;
};
// `fromLeft`, `fromRight`, `fromBottom`, `fromTop`: the point's distance to
// each side over the box's extent; `leftCorner` says which side corners are
// tested from (the left one for blocks, the right one for debris).
BounceHit bounceHitAt(float fromLeft, float fromRight, float fromBottom, float fromTop, bool leftCorner,
                      float speed);
