#pragma once

#include "objects/SpecialActionController.h"

// The abilities that push the microbe along its heading (-sin a, cos a):
// one kick, or a steady push over the active phase. Their flares and
// trails come with the boosters.

class ImpulseBoostController : public SpecialActionController {
public:
    class Spec : public SpecialActionController::Spec {
    public:
        float power = 0.0f; // size of the kick
        GameObjectController* create(GameObject* owner) const override;
    };

    ImpulseBoostController(GameDirector* director, const Spec& spec);
    // A kick at the centre of mass in every step of the phase.
    void apply(GameObject* object, float progress) override;

    float power;
};

class ConstantBoostController : public SpecialActionController {
public:
    class Spec : public SpecialActionController::Spec {
    public:
        float power = 0.0f; // force in every step of the phase
        GameObjectController* create(GameObject* owner) const override;
    };

    ConstantBoostController(GameDirector* director, const Spec& spec);
    // Plays "constant_boost.mp3" when the phase starts.
    bool activate() override;
    void apply(GameObject* object, float progress) override;

    float power;
};

