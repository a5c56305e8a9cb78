#pragma once

#include "world/GameObjectController.h"

// The parameters of a gravity burst: after an initial delay, every
// `burstDelay` seconds a ring expands from `startRadius` to
// `burstRadius` over `burstDuration`, pushing what it finds. Gravitons fill
// it from their arena entry; the player's abilities and boosters build
// their own. The ring effect keeps a copy.
class GravityBurstControllerSpec : public GameObjectController::Spec {
public:
    float burstInitialDelay = 0.0f;
    float burstDelay = 0.0f;
    float burstDuration = 0.0f;
    float burstFalloffFactor = 1.0f;
    float burstRadius = 0.0f;
    float startRadius = 0.0f;
    float burstPower = 0.0f;
    float burstDecayFactor = 1.0f;
    float burstExpandFactor = 1.0f;
    // The filter of the burst's radial query: exact type (1 = any), type
    // mask, trait mask (0 = no test) and whether every trait must match.
    int objectType = 1;
    int objectTypeMask = 0;
    int traitMask = 0;
    bool allTraits = false;

    GravityBurstControllerSpec() = default;
    GravityBurstControllerSpec(const GravityBurstControllerSpec&) = default;
    GravityBurstControllerSpec& operator=(const GravityBurstControllerSpec&) = default;
    ~GravityBurstControllerSpec() override = default;

    // The burst controller for `owner`, once that kind has registered how
    // it is made; until then nothing (null).
    GameObjectController* create(GameObject* owner) const override;
};
