#pragma once

#include <memory>
#include <vector>

#include "effects/BounceEffect.h"
#include "world/GameObject.h"
#include "world/ObjectSpecs.h"

// A loose circular body floating in the arena. A hard enough hit pops it:
// it bursts, scores "debris pop" points and, when large enough, splits
// into smaller debris flying apart from the hit point, which can pop
// again. Softer hits make it wobble. Spiky debris hurt what touches them
// (drones a lot). Fresh debris can't pop for a moment, so fragments don't
// pop each other at once.
class Debris : public GameObject {
public:
    using Spec = DebrisSpec;

    Debris(GameDirector* director, const Spec& spec);
    ~Debris() override;

    float getRadius() override;
    int getContactDamage(int otherType) override;
    void interpolate(float alpha) override;
    void updateVisibility(const cocos2d::Rect& view) override;
    void onRemovedFromWorld() override;
    void onDestroy() override;
    void onSplit() override;
    void onContact(b2Fixture* ownFixture, int otherId, int otherType, const cocos2d::Vec2& relativeVelocity,
                   const cocos2d::Vec2& point) override;
    void update(float dt) override;

    // The fragment radius a split would give, estimated from the piece
    // count; below 1.75 the debris only bursts.
    static float estimatedPieceRadius(const Spec& spec);
    static bool canSplit(const Spec& spec);

    const Spec& getSpec() const { return spec; }
    float getSplitTimer() const { return splitTimer; }
    bool isSplittable() const { return splittable; }
    cocos2d::Node* getVisual() const { return visual; }
    BounceEffect* getBounce() const { return bounce.get(); }

private:
    void buildBody();
    void buildVisual();

    Spec spec;
    float splitTimer;
    float size;
    cocos2d::Node* visual = nullptr; // child until the pop
    cocos2d::Vec2 splitPoint;
    bool splittable = true;
    std::unique_ptr<BounceEffect> bounce;
    cocos2d::Vec2 previousPosition;
    float previousRotation = 0.0f;
};

// Where the pieces of a split go, around the centre: `count` on a ring of
// half the radius from a random angle; or, with a centre piece, the centre
// and `count` - 1 on a ring of two thirds of the radius.
std::vector<cocos2d::Vec2> ringSplitOffsets(int count, float radius);
std::vector<cocos2d::Vec2> centredSplitOffsets(int count, float radius);
