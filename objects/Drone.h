#pragma once

#include <memory>

#include "world/ObjectSpecs.h"
#include "world/PhysicsGameObject.h"

class ParticleVisibilityController;

namespace cocos2d {
class ParticleSystem;
class Sprite;
} // namespace cocos2d

// An antibody: a body with hit points that hunts the player under its
// steering chain. Damaging contacts wear it down (a stunned drone dies at
// the first one); when it dies it flashes, throws its plasma in a fan along
// its last motion and leaves the arena. A disabled drone can be switched
// on, after its activation delay.
class Drone : public PhysicsGameObject {
public:
    using Spec = DroneSpec;

    static constexpr int kTraits = ObjectTrait::DESTROYABLE | ObjectTrait::COLLIDABLE | ObjectTrait::STUNABLE |
                                   ObjectTrait::SWITCHABLE | ObjectTrait::DAMAGING;

    Drone(GameDirector* director, const Spec& spec);
    ~Drone() override;

    void update(float dt) override;
    bool isStunned() override { return stunTimer > 0.0f; }
    // Also while its activation is pending, so that a disable reaches it.
    bool isEnabled() override { return enabled || activationTimer > 0.0f; }
    bool isSwitchingOn() override { return !enabled && activationTimer > 0.0f; }
    int getContactDamage(int otherType) override;
    void onAddedToWorld() override;
    void onDestroy() override;
    void onStun(float duration) override;
    void setEnabled(bool value) override;
    void onContact(b2Fixture* ownFixture, int otherId, int otherType, const cocos2d::Vec2& relativeVelocity,
                   const cocos2d::Vec2& point) override;
    virtual void applyEnabled(bool value);

    int getHitPoints() const { return hitPoints; }
    float getStunTimer() const { return stunTimer; }
    float getActivationTimer() const { return activationTimer; }
    bool isDestroyed() const { return destroyed; }
    const Spec* getSpec() const { return spec; }
    cocos2d::Sprite* getStunSprite() const { return stunSprite; }
    cocos2d::ParticleSystem* getParticleSystem() const { return particleSystem; }

    // Throws `count` pickups (1 to 3; others none) from `position` in a fan
    // around `velocity`, each reaching whatever comes within collectRadius.
    static void dropPickups(GameDirector* director, cocos2d::Vec2 position, cocos2d::Vec2 velocity, int count,
                            float collectRadius);

private:
    void leaveDeathPicture();

    int hitPoints;
    float stunTimer = 0.0f;
    float activationTimer = 0.0f;
    float stunResistance;
    cocos2d::Sprite* stunSprite = nullptr; // retained, also a child
    bool enabled;
    bool destroyed = false;
    const Spec* spec;
    std::unique_ptr<ParticleVisibilityController> particleVisibility;
    cocos2d::ParticleSystem* particleSystem = nullptr; // retained
};
