#pragma once

#include "effects/GravityBurstController.h"
#include "objects/SpecialActionController.h"

// The ability that sends a shockwave out from the microbe and stuns the
// stunnable objects it catches. Its ring comes with the boosters.
class BurstActionController : public SpecialActionController {
public:
    class Spec : public SpecialActionController::Spec {
    public:
        // duration := the burst's burstDuration as built.
        Spec(GravityBurstController::Spec burst, float cooldown, float stunDuration);
        GameObjectController* create(GameObject* owner) const override;

        GravityBurstController::Spec burst;
        float stunDuration = 0.0f;
    };

    BurstActionController(GameDirector* director, const Spec& spec);
    ~BurstActionController() override;

    void update(GameObject* object, float dt) override;
    void attach(GameObject* object) override;
    void detach(GameObject* object) override;
    // Starts the burst when the phase starts (or runs).
    bool activate() override;
    void apply(GameObject* object, float progress) override {}

    GravityBurstController* getBurstController() const { return burstController; }

protected:
    GravityBurstController* burstController; // owned
    float stunDuration;
};

// Stuns every stunnable object the burst caught that is still there and
// not stunned yet: its own listeners hear it, then its stun hook runs, then
// the manager-level listeners hear it.
void stunCaughtObjects(GameDirector* director, GravityBurstController* burst, float duration);
