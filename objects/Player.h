#pragma once

#include <list>
#include <string>
#include <vector>

#include "effects/GravityBurstController.h"
#include "objects/PlayerController.h"
#include "objects/SpecialActionController.h"
#include "world/GameObjectActionListener.h"
#include "world/PhysicsGameObject.h"

class Chain;
class SpecialEffect;
namespace cocos2d {
class ParticleSystem;
class SpriteExt;
} // namespace cocos2d

// The microbe the user steers: health, extra health earned from plasma, a
// short invulnerability after each hit, a burst given off whenever it
// touches something, a special ability shown by six orbiting parts, a
// bubble trail that follows the throttle, and chains of linked bodies (its
// tail and tentacles). The three kinds derive from it.
class Player : public PhysicsGameObject, private GameObjectActionListener {
public:
    class Spec : public PhysicsGameObject::Spec {
    public:
        // Takes the special ability's Spec (may be null).
        Spec(SpecialActionController::Spec* specialActionSpec, cocos2d::Vec2 position,
             GravityBurstController::Spec contactBurst);
        Spec(const Spec&) = delete;
        Spec& operator=(const Spec&) = delete;
        ~Spec() override;

        int create(GameDirector* director) const override;

        float pickupRadius = 15.0f;
        float plasmaPerExtraHealth = 15.0f;
        int maxExtraHealth = 1;
        float thrust = 750.0f;
        float headingResponse = 0.2f;
        float maxTurnImpulse = 15.0f;
        float counterTurnFactor = 1.0f;
        float maxAngularSpeed = 6.2831855f;
        float turnBoostFactor = 0.0f;
        int health = 8;
        float stunDuration = 2.0f;
        float infectionRate = 1.0f;
        GravityBurstController::Spec contactBurst;
        PlayerController::Spec controllerSpec;
        SpecialActionController::Spec* specialActionSpec; // owned
        float burstCooldown = 1.5f;
        float graceDuration = 0.5f;
        std::string kindName;
    };

    // Swirls the orbiting parts out (or, reversed, back in) over 0.45 s.
    struct SpecialMoveSwirlyAnimator {
        float duration = 0.45f;
        float elapsed = 0.0f;
        bool reverse = false;
        float speedGain = 2.5f;
        float scaleGain = 5.0f;
        float radiusGain = 3.0f;
        bool operator()(float dt, SpecialEffect* effect);
    };

    Player(GameDirector* director, const Spec& spec);
    ~Player() override;

    void update(float dt) override;
    int getContactDamage(int otherType) override;
    void interpolate(float alpha) override;
    void updateVisibility(const cocos2d::Rect& view) override;
    void onRemovedFromWorld() override;
    void onAddedToWorld() override;
    void onDestroy() override;
    void onContact(b2Fixture* ownFixture, int otherId, int otherType, const cocos2d::Vec2& relativeVelocity,
                   const cocos2d::Vec2& point) override;
    virtual void takeDamage(int points);
    virtual void addChain(Chain* chain);
    virtual void removeChain(Chain* chain);
    virtual void playSpecialMoveReadyAnimation();
    virtual void playSpecialMoveAnimation();

    // A plasma pickup reached a collector (heard from the object manager).
    void onPickupCollected(int pickupId, int collectorId) override;

    int getHealth() const { return health; }
    int getExtraHealth() const { return extraHealth; }
    int getPlasmaProgress() const { return plasmaProgress; }
    int getPlasmaPerExtraHealth() const { return plasmaPerExtraHealth; }
    float getGraceTimer() const { return graceTimer; }
    bool isDead() const { return dead; }
    const Spec& getSpec() const { return *spec; }
    PlayerController* getController() const { return controller; }
    GravityBurstController* getContactBurst() const { return contactBurst; }
    const std::vector<Chain*>& getChains() const { return chains; }
    const std::list<int>& getOrbitEffectIds() const { return orbitEffectIds; }
    cocos2d::SpriteExt* getGraceGlow() const { return graceGlow; }

    PlayerController* controller = nullptr;
    int health;
    int extraHealth = 0;
    int plasmaProgress = 0;
    int plasmaPerExtraHealth;
    float infectionRate;
    SpecialActionController* specialAction = nullptr;

    float thrust;
    float maxTurnImpulse;
    float headingResponse;
    float counterTurnFactor;
    float maxAngularSpeed;

protected:
    // Health, extra health and plasma progress as the health bar shows them.
    void showHealth();
    // A new swirl of the orbiting parts: out, or back in (reverse).
    void swirlParts(bool reverse);

    std::vector<Chain*> chains; // retained
    std::list<int> orbitEffectIds;
    cocos2d::ParticleSystem* trailParticles = nullptr; // retained
    cocos2d::SpriteExt* graceGlow = nullptr;
    cocos2d::SpriteExt* burstIndicator = nullptr;
    GravityBurstController* contactBurst = nullptr;
    GravityBurstController* pickupBurst = nullptr;
    float burstIndicatorBaseScale;
    float burstIndicatorMaxOpacity = 128.0f;
    float burstCooldownTimer = 0.0f;
    float burstCooldown;
    float graceTimer = 0.0f;
    float collisionSoundTimer = 0.0f;
    int graceHitCount = 0;
    float graceDuration;
    float stunDuration;
    const Spec* spec;
    // Set by the one death: later contacts and destroy requests do nothing.
    bool dead = false;
    // Damaging objects touching in this step's and the last step's contact
    // reports, and those that hit and have touched ever since: one still
    // touching since its hit is no new hit while the player is invulnerable.
    std::set<int> touchingNow;
    std::set<int> touchingBefore;
    std::set<int> stillTouchingHitters;
};
