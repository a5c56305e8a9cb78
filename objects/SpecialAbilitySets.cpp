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

// A burst of the microbe's own ability: it never catches the microbe.
GravityBurstController::Spec abilityBurstSpec(float radius, float startRadius, float duration, float power)
{
    GravityBurstController::Spec burst = burstSpec(radius, startRadius, duration, power);
    burst.objectTypeMask = ~ObjectType::PLAYER;
    return burst;
}

// Scales a field in double precision, stored back as float.
void scale(float& field, double factor) { field = static_cast<float>(static_cast<double>(field) * factor); }

// The level-1 value, or the level-2 one for a booster above level 1.
double byLevel(const Booster& booster, double first, double second) { return booster.level > 1 ? second : first; }

// "x 1.5 x level": the level number itself is multiplied in.
double perLevel(const Booster& booster, double factor) { return factor * booster.level; }

SpecialActionController::Spec* baseAbility(int kind)
{
    switch (kind) {
    case BACTERIA_NORMAL: {
        auto* boost = new ImpulseBoostController::Spec;
        boost->duration = 0.0f;
        boost->cooldown = 5.0f;
        boost->power = 1300.0f;
        return boost;
    }
    case BACTERIA_FAST:
        return new BurstActionController::Spec(abilityBurstSpec(28.0f, 0.1f, 0.5f, 2000.0f), 8.0f, 0.0f);
    case BACTERIA_SLOW: {
        auto* boost = new ConstantBoostController::Spec;
        boost->duration = 4.0f;
        boost->cooldown = 5.0f;
        boost->power = 600.0f;
        return boost;
    }
    default:
        return nullptr;
    }
}

// The ability a booster puts in place of the kind's own, or null.
SpecialActionController::Spec* replacementAbility(int kind, const Booster& booster)
{
    if (kind == BACTERIA_NORMAL && booster.kind == BOOSTER_EXTRA_BOOST) {
        auto* boost = new PulsingConstantBoostController::Spec;
        boost->duration = 3.0f;
        boost->cooldown = 4.0f;
        boost->power = 400.0f;
        boost->pulseImpulse = 1500.0f;
        return boost;
    }
    if (kind == BACTERIA_NORMAL && booster.kind == BOOSTER_SHOCKING)
        return new BurstingImpulseBoostController::Spec(abilityBurstSpec(35.0f, 2.0f, 0.66f, 4200.0f), 1300.0f, 5.0f,
                                                        0.5f);
    if (kind == BACTERIA_SLOW && booster.kind == BOOSTER_REPELLENT) {
        GravitonController::Spec repulsion;
        repulsion.influenceRadius = 25.0f;
        repulsion.power = 1600.0f;
        repulsion.falloffFactor = 0.2f;
        return new RepulsiveConstantBoostController::Spec(repulsion, 5.0f, 700.0f, 4.0f);
    }
    return nullptr;
}

// One booster's changes to the microbe's numbers and its current ability.
// `baseBoost` is the slow microbe's own constant boost while it is still
// the ability (null once replaced, and for the other kinds).
void applyChanges(int kind, const Booster& booster, Player::Spec& spec, ConstantBoostController::Spec* baseBoost)
{
    const bool normal = kind == BACTERIA_NORMAL, fast = kind == BACTERIA_FAST, slow = kind == BACTERIA_SLOW;
    SpecialActionController::Spec* ability = spec.specialActionSpec;
    switch (booster.kind) {
    case BOOSTER_SHOCKWAVE:
        if (slow) {
            scale(spec.contactBurst.burstRadius, byLevel(booster, 1.5, 1.25));
        } else {
            scale(spec.contactBurst.burstRadius, perLevel(booster, 1.5));
            spec.contactBurst.burstDuration += static_cast<float>(byLevel(booster, 0.0, 0.25));
        }
        break;
    case BOOSTER_ACCELERATION:
        scale(spec.controllerSpec.throttleRise, perLevel(booster, 1.5));
        spec.turnBoostFactor = static_cast<float>(normal ? byLevel(booster, 0.35, 0.7)
                                                  : fast ? byLevel(booster, 0.15, 0.4)
                                                         : byLevel(booster, 0.35, 0.6));
        break;
    case BOOSTER_PLASMA_MAGNET:
        scale(spec.pickupRadius, slow ? byLevel(booster, 1.33, 1.66) : byLevel(booster, 1.5, 2.2));
        break;
    case BOOSTER_PAINKILLER:
        spec.graceDuration += static_cast<float>(normal ? byLevel(booster, 0.9, 1.7)
                                                 : fast ? byLevel(booster, 0.8, 1.6)
                                                        : byLevel(booster, 1.3, 2.5));
        break;
    case BOOSTER_AGILITY:
        scale(spec.headingResponse, normal ? byLevel(booster, 1.2, 0.9)
                                    : fast ? byLevel(booster, 0.8, 0.5)
                                           : byLevel(booster, 0.9, 0.7));
        scale(spec.maxTurnImpulse, normal ? byLevel(booster, 1.1, 1.5) : byLevel(booster, 1.3, 1.7));
        scale(spec.counterTurnFactor, slow ? byLevel(booster, 1.2, 1.5) : byLevel(booster, 1.15, 1.5));
        scale(spec.maxAngularSpeed, normal ? byLevel(booster, 1.2, 1.6)
                                    : fast ? byLevel(booster, 1.3, 1.75)
                                           : byLevel(booster, 1.2, 1.5));
        if (fast)
            scale(spec.angularDamping, byLevel(booster, 1.4, 1.75));
        break;
    case BOOSTER_REDUCE_COOLDOWN:
        if (ability)
            scale(ability->cooldown, slow ? byLevel(booster, 0.8, 0.6) : byLevel(booster, 0.85, 0.6));
        break;
    case BOOSTER_HEALTH_SUPPLEMENT:
        if (normal)
            spec.maxExtraHealth += 1;
        break;
    case BOOSTER_PATHOGEN:
        if (fast)
            spec.infectionRate = 1.5f;
        break;
    case BOOSTER_LONG_RANGE:
        // The ability's own duration stays as built: the wave outlasts the phase.
        if (auto* burst = fast ? dynamic_cast<BurstActionController::Spec*>(ability) : nullptr) {
            scale(burst->burst.burstRadius, 1.75);
            scale(burst->burst.burstDuration, 1.25);
            scale(burst->burst.burstPower, 1.25);
        }
        break;
    case BOOSTER_TASER:
        if (auto* burst = fast ? dynamic_cast<BurstActionController::Spec*>(ability) : nullptr)
            burst->stunDuration = 0.75f;
        break;
    case BOOSTER_BOOST_DURATION:
        if (slow && baseBoost) {
            scale(baseBoost->duration, 2.0);
            scale(baseBoost->cooldown, 1.5);
        }
        break;
    case BOOSTER_CHEAPER_HEALTH:
        if (slow)
            scale(spec.plasmaPerExtraHealth, 0.5);
        break;
    case BOOSTER_EXTRA_BOOST:
    case BOOSTER_SHOCKING:
    case BOOSTER_REPELLENT:
        break; // they replace the ability
    }
}

} // namespace

Player::Spec* makeSpecialAbilitySpecs(int kind, const std::vector<const Booster*>& boosters)
{
    SpecialActionController::Spec* ability = baseAbility(kind);
    if (!ability)
        return nullptr;
    Player::Spec* spec = nullptr;
    switch (kind) {
    case BACTERIA_NORMAL: spec = new BacteriaNormal::Spec(burstSpec(22.0f, 3.0f, 0.75f, 4000.0f), ability); break;
    case BACTERIA_FAST: spec = new BacteriaFast::Spec(burstSpec(18.0f, 3.0f, 0.5f, 3000.0f), ability); break;
    default: spec = new BacteriaSlow::Spec(burstSpec(36.0f, 4.0f, 1.0f, 4000.0f), ability); break;
    }
    // Boost Duration lengthens the slow microbe's own boost, and only
    // while it is still the ability (Repellent, which shares its slot,
    // would have replaced it).
    ConstantBoostController::Spec* baseBoost =
        kind == BACTERIA_SLOW ? static_cast<ConstantBoostController::Spec*>(ability) : nullptr;

    // A later replacing booster wins over an earlier one.
    for (const Booster* booster : boosters) {
        if (!booster)
            continue;
        if (SpecialActionController::Spec* replacement = replacementAbility(kind, *booster)) {
            delete spec->specialActionSpec;
            spec->specialActionSpec = replacement;
            baseBoost = nullptr;
        }
    }
    for (const Booster* booster : boosters)
        if (booster)
            applyChanges(kind, *booster, *spec, baseBoost);
    return spec;
}
