#include "objects/SpecialAbilitySets.h"

#include "objects/BoostAbilities.h"
#include "objects/BurstActionController.h"

namespace {

GravityBurstController::Spec burstSpec(float radius, float startRadius, float duration, float power)
{
    GravityBurstController::Spec burst;
    burst.burstRadius = radius;
    burst.startRadius = startRadius;
    burst.burstDuration = duration;
    burst.burstPower = power;
    burst.burstFalloffFactor = 0.3f;
    burst.burstDecayFactor = 0.0f;
    burst.burstExpandFactor = 0.7f;
    return burst;
}

} // namespace

Player::Spec* makeSpecialAbilitySpecs(int kind, const std::vector<const Booster*>&)
{
    switch (kind) {
    case BACTERIA_NORMAL: {
        auto* boost = new ImpulseBoostController::Spec;
        boost->duration = 0.0f;
        boost->cooldown = 5.0f;
        boost->power = 1300.0f;
        return new BacteriaNormal::Spec(burstSpec(22.0f, 3.0f, 0.75f, 4000.0f), boost);
    }
    case BACTERIA_FAST: {
        GravityBurstController::Spec burst = burstSpec(28.0f, 0.1f, 0.5f, 2000.0f);
        burst.objectTypeMask = ~ObjectType::PLAYER;
        auto* special = new BurstActionController::Spec(burst, 8.0f, 0.0f);
        return new BacteriaFast::Spec(burstSpec(18.0f, 3.0f, 0.5f, 3000.0f), special);
    }
    case BACTERIA_SLOW: {
        auto* boost = new ConstantBoostController::Spec;
        boost->duration = 4.0f;
        boost->cooldown = 5.0f;
        boost->power = 600.0f;
        return new BacteriaSlow::Spec(burstSpec(36.0f, 4.0f, 1.0f, 4000.0f), boost);
    }
    default:
        return nullptr;
    }
}
