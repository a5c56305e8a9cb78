#pragma once

#include "Vec2.h"
#include "effects/GravityBurstControllerSpec.h"
#include "world/GameObjectController.h"

// Drives a gravity burst: once started, the burst runs for its Spec's
// `burstDuration` while its radius swells from the start radius to
// `burstRadius`. Gravitons, the player's contact burst and the burst
// abilities own one; the ring effect reads its state every frame.
//
// The state is written by the controller's own per-step update:
// `remaining` is above 0 exactly while a burst runs, `progress` rises from
// 0 at its start towards 1, `currentRadius` follows it.
class GravityBurstController : public GameObjectController {
public:
    using Spec = GravityBurstControllerSpec;

    GravityBurstController(GameDirector* director, const Spec& spec);
    ~GravityBurstController() override;

    // One step of a running burst; the owner argument is not looked at.
    void update(GameObject* owner, float dt) override;
    // Only the first owner counts: the burst centres on its body (followed
    // every step), or, without a body, on where it stands now.
    void attach(GameObject* owner) override;
    // An owner that goes leaves its last centre behind as the stored point
    // (as of the last step, when its body went first).
    void detach(GameObject* owner) override;

    // Starts (or restarts) a burst from its beginning.
    void startBurst();

    // A copy of the parameters the controller was built from.
    Spec getSpec() const { return spec; }
    // The burst's centre: the owner's body centre when there is one, else
    // the stored point.
    cocos2d::Vec2 getCenter() const;

    float getRemaining() const { return remaining; }
    float getProgress() const { return progress; }
    float getCurrentRadius() const { return currentRadius; }

private:
    Spec spec;
    GameObject* centreOwner = nullptr; // the first owner, while attached
    cocos2d::Vec2 storedPoint;
    float remaining = 0.0f;
    float progress = 0.0f;
    float currentRadius = 0.0f;
};
