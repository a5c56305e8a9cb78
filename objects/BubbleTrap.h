#pragma once

#include <functional>

#include "world/GameObject.h"
#include "world/ObjectSpecs.h"

namespace cocos2d {
class Action;
}

// A floating creature holding drones to be, shown as faint drone pictures
// in small drifting bubbles. Anything that hits it hard enough pops it,
// once: it scores "bubble pop" points, bursts its pictures outward and
// releases its drones, pushed outward and waking after a short delay.
// Destroyed any other way it releases nothing.
//
// The drone Spec belongs to the arena's description and is changed in
// place (its delay, enabled flag, angle and position), so it must outlive
// the trap.
class BubbleTrap : public GameObject {
public:
    using Spec = BubbleTrapSpec;

    // Child tags.
    static constexpr int kDronePicturesTag = 1;
    static constexpr int kBodyPictureTag = 2;
    static constexpr int kLegsTag = 3;
    static constexpr int kBubblesTag = 4;
    // Impulse of each released drone away from the centre.
    static constexpr float kReleaseImpulse = 20.0f;

    BubbleTrap(GameDirector* director, const Spec& spec);
    ~BubbleTrap() override;

    void update(float dt) override;
    float getRadius() override { return innerRadius; }
    int getContactDamage(int otherType) override;
    void interpolate(float alpha) override;
    void updateVisibility(const cocos2d::Rect& view) override;
    void onRemovedFromWorld() override;
    void onDestroy() override;
    // Pops on a contact faster than the rupture threshold (|vx| + |vy|),
    // whatever touched it.
    void onContact(b2Fixture* ownFixture, int otherId, int otherType, const cocos2d::Vec2& relativeVelocity,
                   const cocos2d::Vec2& point) override;

    // Scores, bursts and releases the drones; only the first call counts.
    void pop();
    bool isPopped() const { return popped; }
    float getSpriteSize() const { return spriteSize; }
    float getVisibilitySize() const { return visibilitySize; }

    // Moves the child with that tag to the trap's parent, where the trap
    // stands, at that z-order.
    cocos2d::Node* moveChildToParent(int tag, int zOrder);

private:
    void buildLegs();
    void buildInnerDrones();
    void releaseDrones(const cocos2d::Vec2& where);

    const Spec* spec;
    bool popped = false;
    float innerRadius;
    float droneRadius;
    float spriteSize;
    float visibilitySize;
};

// Forever drifting about the node's present position: `moves` eased moves
// to random points within the amplitudes, each as long as `duration` says.
cocos2d::Action* makeRandomDriftAction(cocos2d::Node* node, float moves, float amplitudeX, float amplitudeY,
                                       float easeRate, const std::function<float()>& duration);
