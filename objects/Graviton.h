#pragma once

#include "world/ObjectSpecs.h"
#include "world/PhysicsGameObject.h"

class GravitonController;
class GravityBurstController;
class ParticleVisibilityController;
namespace cocos2d {
class ParticleSystem;
class SpriteExt;
} // namespace cocos2d

// A circular creature that pushes (positive power) or pulls (negative)
// every body around it, and, when the arena gives it bursts, sends out a
// shock wave every so often: a pale ring charges between bursts and swells
// with each one, and the pull pauses while a burst runs. Drones bumping
// into it make it sound. It can't be destroyed; scripts switch it off,
// which freezes its cycle and its particles.
class Graviton : public PhysicsGameObject {
public:
    using Spec = GravitonSpec;

    Graviton(GameDirector* director, const Spec& spec);
    ~Graviton() override;

    // The step's cycle: bursts at their intervals, the ring, the pull.
    void update(float dt) override;
    bool isEnabled() override { return enabled; }
    void updateVisibility(const cocos2d::Rect& view) override;
    void onAddedToWorld() override;
    void setEnabled(bool enabled) override;
    void onContact(b2Fixture* ownFixture, int otherId, int otherType, const cocos2d::Vec2& relativeVelocity,
                   const cocos2d::Vec2& point) override;
    // Starts the burst cycle over.
    void reset() override;

    // Whether the description gives working bursts: a delay, a radius and a
    // duration above 0 (without a duration a burst would never end).
    static bool hasBursts(const GravityBurstControllerSpec& burst);
    // The ring's size at the start of a burst, never below 0.
    static float burstStartRadius(float burstRadius, float bodyRadius);

    GravityBurstController* getBurstController() const { return burstController; }
    GravitonController* getPullController() const { return pullController; }
    cocos2d::SpriteExt* getBurstRing() const { return burstRing; }
    cocos2d::Node* getPictures() const { return pictures; }
    cocos2d::ParticleSystem* getParticleSystem() const { return particleSystem; }
    float getBurstTimer() const { return burstTimer; }
    bool isBursting() const { return bursting; }
    float getRingBaseScale() const { return ringBaseScale; }
    float getVisualRadius() const { return visualRadius; }
    float getReachRadius() const { return reachRadius; }
    cocos2d::Color3B getTint() const { return tint; }

private:
    void buildPictures();
    void startParticles();
    // The ring at rest: base scale, transparent.
    void restRing();

    // The controllers read these for as long as the graviton lives.
    GravitonControllerSpec pullSpec;
    GravityBurstControllerSpec burstSpec;
    cocos2d::SpriteExt* burstRing = nullptr;
    float burstTimer = 0.0f;
    float contactClock = 0.0f;
    float lastContactSound = 0.0f;
    GravityBurstController* burstController = nullptr;
    GravitonController* pullController = nullptr;
    ParticleVisibilityController* particleVisibility = nullptr; // owned
    float reachRadius = 0.0f;
    float visualRadius = 0.0f;
    cocos2d::Rect reachSquare;
    cocos2d::Rect visualSquare;
    cocos2d::Node* pictures = nullptr;
    bool dynamicBody;
    bool bursting = false;
    float ringBaseScale = 0.0f;
    bool enabled;
    cocos2d::ParticleSystem* particleSystem = nullptr; // retained
    cocos2d::Color3B tint;
};
