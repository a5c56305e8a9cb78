#pragma once

#include <memory>

#include "objects/DroneController.h"
#include "world/GameObjectActionListener.h"

class BurstChargeEffect;
class GameDirector;

// Makes a drone lunge: while the player is within reach it charges (its
// charge rings grow), plays its sound, waits the release delay and throws
// itself at the player. A hopper does it again and again; a one-shot
// burster (avoidanceTime above 0) lunges once and dies that long after,
// and the player earns points for a dodge when it never touched them.
class BurstBehaviour : public DroneBehaviour {
public:
    using Spec = BurstBehaviourSpec;

    // Pays the dodge bonus when the drone dies without having touched the
    // player since its lunge.
    class AvoidanceBonusListener : public GameObjectActionListener {
    public:
        explicit AvoidanceBonusListener(GameDirector* director) : director(director) {}
        void onDestroyed(int id) override;
        void onCollision(int id, int otherId, int otherType, const cocos2d::Vec2& relativeVelocity,
                         const cocos2d::Vec2& point) override;

        bool touchedPlayer = false;
        GameDirector* director;
    };

    struct State : DroneBehaviour::State {
        ~State() override;
        float chargeTimer = 0.0f;
        float lifeTimer = 0.0f;
        float releaseTimer = 0.0f;
        std::shared_ptr<BurstChargeEffect> chargeEffect;
        AvoidanceBonusListener* avoidanceListener = nullptr; // owned
        // The drone the listener was added to, to take it off again.
        int droneId = 0;
        GameDirector* director = nullptr;
        bool started = false;
    };

    static constexpr int kDodgePoints = 50;

    explicit BurstBehaviour(const Spec& spec) : spec(spec) {}
    bool update(GameObject* drone, DroneState& state, float dt) override;
    void skip(GameObject* drone, DroneState& state) override;

private:
    Spec spec;
};
