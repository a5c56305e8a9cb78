#pragma once

#include <set>

#include "Vec2.h"
#include "effects/GravityBurstControllerSpec.h"
#include "world/GameObjectController.h"
#include "world/WorldQuery.h"

class b2Body;
class b2World;

// Where a field of force centres: on its owner's body (followed every
// step) while it has one, else on a stored point (where a bodiless owner
// stood, or where the owner's body was last seen).
class FieldCentre {
public:
    void take(GameObject* owner);
    // The owner going: its last centre stays as the stored point.
    void release(GameObject* owner);
    // From now on the stored point alone, set to `point`.
    void fix(const cocos2d::Vec2& point);
    // Remembers the current centre, for when the body goes.
    void remember() { storedPoint = get(); }
    cocos2d::Vec2 get() const;
    b2Body* body() const;
    const cocos2d::Vec2& getStoredPoint() const { return storedPoint; }

private:
    GameObject* owner = nullptr;
    cocos2d::Vec2 storedPoint;
};

// Drives a gravity burst: once started, the burst runs for its Spec's
// `burstDuration` while its radius swells from the start radius to
// `burstRadius` and its strength decays, pushing away (or, with a negative
// power, pulling in) every body whose centre it covers and remembering
// which objects it caught. Gravitons, the player's contact burst and the
// burst abilities own one; the ring effect reads its state every frame.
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
    // every step, and never caught), or, without a body, on where it
    // stands now.
    void attach(GameObject* owner) override;
    // An owner that goes leaves its last centre behind as the stored point
    // (as of the last step, when its body went first).
    void detach(GameObject* owner) override;
    // Stops the burst and forgets what it caught; detaches nothing.
    void detachAll() override;

    // Starts (or restarts) a burst from its beginning, with "shockwave.mp3"
    // fading out with the player's distance up to 300 units.
    void startBurst();

    // The live objects caught by the last burst step.
    std::set<GameObject*> getCaughtObjects() const;
    // Their ids, ascending (some may be gone since).
    const std::set<unsigned int>& getCaughtIds() const { return query.objectIds; }

    // A copy of the parameters the controller was built from.
    Spec getSpec() const { return spec; }
    // The burst's centre: the owner's body centre when there is one, else
    // the stored point.
    cocos2d::Vec2 getCenter() const;
    // Centres the burst on a fixed point from now on (the owner's body no
    // longer counts).
    void setStoredPoint(const cocos2d::Vec2& point);
    const cocos2d::Vec2& getStoredPoint() const { return centre.getStoredPoint(); }

    float getRemaining() const { return remaining; }
    float getProgress() const { return progress; }
    float getCurrentRadius() const { return currentRadius; }
    // The strength factor of the last step: (1 - t) ^ burstDecayFactor.
    float getCurrentStrength() const { return currentStrength; }

    // Radius at the start of a burst; owners may change it.
    float startRadius = 0.0f;

private:
    Spec spec;
    b2World* world = nullptr;
    RadialWorldQuery query;
    FieldCentre centre;
    float remaining = 0.0f;
    float progress = 0.0f;
    float currentRadius = 0.0f;
    float currentStrength = 0.0f;
};

// The radial push both the burst and the graviton pull give: queries the
// bodies whose centre lies strictly within `radius` of `centre` (with the
// query's own filters) and adds to each dynamic one a force of
// unit(d) * power * scale * clamp((r^2 - |d|^2) / r^2, 0, 1) ^ falloff at
// its centre of mass, d being its centre minus `centre`. The query's
// results are left for the caller. Nothing without a world or a radius.
void pushBodiesRadially(RadialWorldQuery& query, b2World* world, const cocos2d::Vec2& centre, float radius,
                        float power, float falloff, float scale);
