#pragma once

#include "objects/GravitonController.h"
#include "objects/SpecialActionController.h"

namespace cocos2d {
class SpriteExt;
}

// The abilities that push the microbe along its heading (-sin a, cos a):
// one kick with a flare, or a steady push over the active phase with a
// particle trail (plain, with a kick at the start, or with a field that
// shoves nearby bodies away).

// A kick of `impulse` along the heading of the object's body and a flare
// on it; false (and nothing) for an object without a physics body.
bool kickWithFlare(GameDirector* director, GameObject* object, float impulse);

class ImpulseBoostController : public SpecialActionController {
public:
    class Spec : public SpecialActionController::Spec {
    public:
        float power = 0.0f; // size of the kick
        GameObjectController* create(GameObject* owner) const override;
    };

    ImpulseBoostController(GameDirector* director, const Spec& spec);
    // A kick at the centre of mass and a flare, in every step of the phase.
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
    ~ConstantBoostController() override;
    // Takes the trail out of the effects once no object carries the ability.
    void detach(GameObject* object) override;
    // Plays "constant_boost.mp3" when the phase starts.
    bool activate() override;
    // The push, every step of the phase; the trail starts in the first
    // step and stops emitting in the last.
    void apply(GameObject* object, float progress) override;

    // The particle trail behind the microbe: made at the first use, its
    // emission restarted at each later one.
    void startTrail(GameObject* object);
    // Stops emitting; the trail stays for the next use.
    void stopTrail();

    int trailEffectId = 0; // 0: no trail yet
    float power;
};

class PulsingConstantBoostController : public ConstantBoostController {
public:
    class Spec : public ConstantBoostController::Spec {
    public:
        float pulseImpulse = 0.0f; // kick at the start of the phase
        GameObjectController* create(GameObject* owner) const override;
    };

    PulsingConstantBoostController(GameDirector* director, const Spec& spec);
    // The push, and in the first step a kick with a flare.
    void apply(GameObject* object, float progress) override;

    float pulseImpulse;
};

class RepulsiveConstantBoostController : public ConstantBoostController {
public:
    class Spec : public ConstantBoostController::Spec {
    public:
        // The field is copied whole (its name too); the ability's name stays empty.
        Spec(const GravitonController::Spec& repulsion, float cooldown, float power, float duration);
        GameObjectController* create(GameObject* owner) const override;

        GravitonController::Spec repulsion;
    };

    // The field reads `spec.repulsion` as long as it lives: the description
    // must outlive the controller (the player's, which owns it, does).
    RepulsiveConstantBoostController(GameDirector* director, const Spec& spec);
    ~RepulsiveConstantBoostController() override;

    // The timing step; while the phase runs the field shoves bodies away
    // and the red halo shows around the microbe, fading out when it ends.
    void update(GameObject* object, float dt) override;
    void attach(GameObject* object) override;
    void detach(GameObject* object) override;
    // Plays "constant_boost.mp3" and fades the halo in.
    bool activate() override;

    cocos2d::SpriteExt* getHalo() const { return halo; }
    GravitonController* getRepulsion() const { return repulsion; }

    GravitonController* repulsion; // owned
    cocos2d::SpriteExt* halo = nullptr; // retained
    uint8_t haloOpacity = 160;
};
