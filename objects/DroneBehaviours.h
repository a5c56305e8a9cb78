#pragma once

#include <memory>

#include "objects/DroneController.h"

// The links of the drones' steering chains: how hard they push, how they
// aim at the player, when they give up and when parts of the chain run.
// Distances are between the drone's and the player's nodes.

// Sets the strength of the force (ramping up after the drone joined) and a
// constant spin.
class AccelerationBehaviour : public DroneBehaviour {
public:
    using Spec = AccelerationBehaviourSpec;
    struct State : DroneBehaviour::State {
        float elapsed = 0.0f;
    };
    explicit AccelerationBehaviour(const Spec& spec) : spec(spec) {}
    bool update(GameObject* drone, DroneState& state, float dt) override;

private:
    Spec spec;
};

// Aims the force straight at the player.
class SimpleTrackingBehaviour : public DroneBehaviour {
public:
    using Spec = SimpleTrackingBehaviourSpec;
    explicit SimpleTrackingBehaviour(const Spec&) {}
    bool update(GameObject* drone, DroneState& state, float dt) override;
};

// Far from the player the drone turns toward it slowly; near it, at once.
class LazyTrackingBehaviour : public DroneBehaviour {
public:
    using Spec = LazyTrackingBehaviourSpec;
    struct State : DroneBehaviour::State {
        cocos2d::Vec2 lastHeading;
        bool started = false;
    };
    explicit LazyTrackingBehaviour(const Spec& spec) : spec(spec) {}
    bool update(GameObject* drone, DroneState& state, float dt) override;

private:
    Spec spec;
};

// Aims at where the player is heading.
class PredictiveTrackingBehaviour : public DroneBehaviour {
public:
    using Spec = PredictiveTrackingBehaviourSpec;
    explicit PredictiveTrackingBehaviour(const Spec& spec) : spec(spec) {}
    bool update(GameObject* drone, DroneState& state, float dt) override;

private:
    Spec spec;
};

// The drone's time is limited: it pulses red through its last three
// seconds, then dies.
class LifeDurationLimiter : public DroneBehaviour {
public:
    using Spec = LifeDurationLimiterSpec;
    struct State : DroneBehaviour::State {
        float lastPulsePhase = 0.0f;
    };
    explicit LifeDurationLimiter(const Spec& spec) : spec(spec) {}
    bool update(GameObject* drone, DroneState& state, float dt) override;
    void skip(GameObject* drone, DroneState& state) override;

private:
    Spec spec;
};

// Runs its inner behaviour only while the player is within a band.
class BehaviourDistanceLimiter : public DroneBehaviour {
public:
    using Spec = BehaviourDistanceLimiterSpec;
    explicit BehaviourDistanceLimiter(const Spec& spec);
    bool update(GameObject* drone, DroneState& state, float dt) override;

private:
    Spec spec;
    std::unique_ptr<DroneBehaviour> inner;
};

// Runs its inner behaviour with time slowed or hastened by the distance.
class BehaviourDistanceTimeMultiplier : public DroneBehaviour {
public:
    using Spec = BehaviourDistanceTimeMultiplierSpec;
    explicit BehaviourDistanceTimeMultiplier(const Spec& spec);
    bool update(GameObject* drone, DroneState& state, float dt) override;

private:
    Spec spec;
    std::unique_ptr<DroneBehaviour> inner;
};

// A gate for the links after it: open once the player has come near; with
// a hold time it stays open for good.
class BehaviourDistanceActivator : public DroneBehaviour {
public:
    using Spec = BehaviourDistanceActivatorSpec;
    struct State : DroneBehaviour::State {
        bool open = false;
        float timer = 0.0f;
    };
    explicit BehaviourDistanceActivator(const Spec& spec) : spec(spec) {}
    bool update(GameObject* drone, DroneState& state, float dt) override;

private:
    Spec spec;
};

// Registers how every behaviour kind (the burst too) is made.
void registerDroneBehaviours();
