#pragma once

#include "effects/GravityBurstController.h"
#include "objects/SpecialActionController.h"

// The ability that sends a shockwave out from the microbe, shown by a red
// ring, and stuns the stunnable objects it catches.
class BurstActionController : public SpecialActionController {
public:
    class Spec : public SpecialActionController::Spec {
    public:
        // duration := the burst's burstDuration as built (a later change
        // of the burst's duration leaves it).
        Spec(GravityBurstController::Spec burst, float cooldown, float stunDuration);
        GameObjectController* create(GameObject* owner) const override;

        GravityBurstController::Spec burst;
        float stunDuration = 0.0f;
    };

    BurstActionController(GameDirector* director, const Spec& spec);
    ~BurstActionController() override;

    // The burst's step, the timing step, then the stuns of a running burst.
    void update(GameObject* object, float dt) override;
    // The burst centres on the object's body (never catching it) and gets
    // its ring.
    void attach(GameObject* object) override;
    // The ring goes with the last object that carries the ability.
    void detach(GameObject* object) override;
    // Starts the burst when the phase starts (or runs).
    bool activate() override;
    void apply(GameObject* object, float progress) override {}

    GravityBurstController* getBurstController() const { return burstController; }
    int getBurstEffectId() const { return burstEffectId; }
    const Spec& getSpec() const { return spec; }

protected:
    // A new ring for the burst, at the object's z-order plus 1.
    int createRing(GameObject* object, float chargeTime);
    void removeRing();

    GravityBurstController* burstController; // owned
    int burstEffectId = 0;
    Spec spec;
};

// The shockwave left behind where the microbe stood when the phase started,
// while the microbe is kicked forward with a flare. Its ring shows only
// during the phase.
class BurstingImpulseBoostController : public BurstActionController {
public:
    class Spec : public BurstActionController::Spec {
    public:
        Spec(GravityBurstController::Spec burst, float impulse, float cooldown, float stunDuration);
        GameObjectController* create(GameObject* owner) const override;

        float impulse = 0.0f; // the forward kick
    };

    BurstingImpulseBoostController(GameDirector* director, const Spec& spec);

    // As the burst action; once the phase is over the ring goes.
    void update(GameObject* object, float dt) override;
    // The burst no longer follows the body: it stays at a point, for now
    // where the object stands.
    void attach(GameObject* object) override;
    // The burst starts where the microbe is now (not where it was last
    // used), so its sound and its first push come from there.
    bool activate() override;
    // First step of the phase: the burst moves to where the microbe is,
    // gets its ring, and the microbe is kicked with a flare.
    void apply(GameObject* object, float progress) override;

    float impulse;
};

// Stuns every stunnable object the burst caught that is still there and
// not stunned yet: its own listeners hear it, then its stun hook runs, then
// the manager-level listeners hear it.
void stunCaughtObjects(GameDirector* director, GravityBurstController* burst, float duration);
