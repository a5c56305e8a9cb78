#include "objects/PlayerController.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "gameplay/GameDirector.h"
#include "objects/Player.h"
#include "objects/SpecialActionController.h"
#include "objects/SteeringControl.h"
#include "world/GameObjectManager.h"

namespace {
constexpr float kTwoPi = 6.2831855f;
constexpr float kStepsPerSecond = 60.0f;
} // namespace

float wrapHeadingError(float e)
{
    if (static_cast<double>(e) > M_PI)
        e -= kTwoPi;
    else if (static_cast<double>(e) < -M_PI)
        e += kTwoPi;
    return e;
}

GameObjectController* PlayerController::Spec::create(GameObject* owner) const
{
    GameDirector* director = owner ? owner->getDirector() : nullptr;
    GameObjectManager* manager = director ? director->getObjectManager() : nullptr;
    return manager ? manager->createController<PlayerController>(owner, *this) : nullptr;
}

PlayerController::PlayerController(GameDirector* director_, const Spec& spec)
    : GameObjectController(director_), throttleRise(spec.throttleRise), throttleFall(spec.throttleFall),
      controlScheme(spec.controlScheme)
{
    if (controlScheme)
        controlScheme->setTarget(this);
}

PlayerController::~PlayerController() = default;

void PlayerController::attach(GameObject* object)
{
    player = dynamic_cast<Player*>(object);
    body = object ? object->getBody() : nullptr;
}

float PlayerController::getBodyAngle() const { return body ? body->GetAngle() : 0.0f; }

bool PlayerController::triggerSpecialAction()
{
    SpecialActionController* special = player ? player->specialAction : nullptr;
    if (!special || !director || director->getState() != GameState::PLAYING || !special->isReady())
        return false;
    special->activate();
    player->playSpecialMoveAnimation();
    return true;
}

void PlayerController::update(GameObject*, float)
{
    if (!body || !player)
        return;
    // 1. Throttle.
    const float k = targetThrottle > throttle ? throttleRise : throttleFall;
    throttle = (1.0f - k) * throttle + k * std::clamp(targetThrottle, 0.0f, 1.0f);

    // 2. Heading error against where the spin is taking the body.
    const float a = static_cast<float>(std::fmod(static_cast<double>(body->GetAngle()), static_cast<double>(kTwoPi)));
    const float omega = body->GetAngularVelocity();
    const float predicted = omega / (player->headingResponse * kStepsPerSecond) + a;
    const float e = wrapHeadingError(targetHeading - predicted);

    // 3, 4. Turning, tapered near the spin limit, full against the spin.
    const float maxImpulse = player->maxTurnImpulse;
    const float u = std::clamp(kStepsPerSecond * e, -maxImpulse, maxImpulse);
    const float m = player->maxAngularSpeed;
    const float spin = std::fabs(omega);
    float impulse = 0.0f;
    if ((u < -1.0f && omega > 0.2f) || (u > 1.0f && omega < -0.2f))
        impulse = u * player->counterTurnFactor;
    else if (spin > m)
        impulse = 0.0f;
    else if (spin > 0.75f * m)
        impulse = u * (1.0f - (spin - 0.75f * m) / (m - 0.75f * m));
    else
        impulse = u;
    if (impulse != 0.0f && body->GetType() == b2_dynamicBody)
        body->ApplyAngularImpulse(impulse, true);

    // 5. Turn boost from fast spinning (boosters only).
    const float boostFactor = player->getSpec().turnBoostFactor;
    if (boostFactor > 0.0f) {
        const float s = 0.3f * m;
        if (spin <= s)
            turnBoost *= 0.975f;
        else
            turnBoost = (std::min(spin, m) - s) / (m - s) * boostFactor * 0.07f + 0.93f * turnBoost;
    }

    // 6. Thrust along the facing, at the kind's thrust point.
    if (throttle > 0.0f) {
        b2Vec2 d(-std::sin(a), std::cos(a));
        if (d.Length() >= 1.1920929e-7f)
            d.Normalize();
        const float thrust = player->thrust;
        const b2Vec2 force = (thrust + turnBoost * thrust) * throttle * d;
        const b2Vec2 point = body->GetWorldPoint(b2Vec2(thrustOffset.x, thrustOffset.y));
        if (body->GetType() == b2_dynamicBody)
            body->ApplyForce(force, point, true);
    }
}
