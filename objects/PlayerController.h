#pragma once

#include "Vec2.h"
#include "world/GameObjectController.h"

class Player;
class SteeringControl;
class b2Body;

// Turns the control scheme's two targets into forces on the player's body:
// every step it eases the throttle towards its target, turns the body
// towards the target heading with angular impulses kept under a spin
// limit, builds up an optional turn boost and pushes the body along its
// facing. A body at angle a faces (-sin a, cos a).
class PlayerController : public GameObjectController {
public:
    class Spec : public GameObjectController::Spec {
    public:
        // The scheme that steers this controller; set before create.
        SteeringControl* controlScheme = nullptr;
        float throttleRise = 1.0f;
        float throttleFall = 1.0f;

        GameObjectController* create(GameObject* owner) const override;
    };

    PlayerController(GameDirector* director, const Spec& spec);
    ~PlayerController() override;

    // One step of 1/60 s; neither argument is looked at.
    void update(GameObject* owner, float dt) override;
    // Takes the player and its body; the attached set stays empty.
    void attach(GameObject* object) override;
    // The player's special ability, when it has one, the game is playing
    // and the ability is ready; true when it was activated.
    bool triggerSpecialAction();
    // The body's angle (radians), 0 without a body.
    float getBodyAngle() const;

    b2Body* body = nullptr;
    Player* player = nullptr;
    float targetHeading = 0.0f;  // radians, written by the scheme
    float throttle = 0.0f;       // eased, 0..1
    float targetThrottle = 0.0f; // written by the scheme; clamped to 0..1
    float throttleRise;
    float throttleFall;
    float turnBoost = 0.0f;
    cocos2d::Vec2 thrustOffset; // body coordinates

private:
    SteeringControl* controlScheme;
};

// The heading error e wrapped once into [-pi, pi]: the kinds' pictures
// steer with the same rule.
float wrapHeadingError(float e);
