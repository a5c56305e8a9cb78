#include "objects/DroneController.h"

#include <box2d/box2d.h>

#include "gameplay/GameDirector.h"
#include "objects/Player.h"
#include "world/GameObject.h"
#include "world/GameObjectManager.h"

namespace {
constexpr float kFloatEpsilon = 1.1920929e-7f;
}

void DroneBehaviour::skip(GameObject*, DroneState&) {}

// ---- DroneState ----

DroneBehaviour::State* DroneState::getBehaviourState(DroneBehaviour* behaviour) const
{
    auto it = behaviourStates.find(behaviour);
    return it == behaviourStates.end() ? nullptr : it->second.get();
}

void DroneState::setForceDirection(float x, float y)
{
    cocos2d::Vec2 direction(x, y);
    const float length = direction.length();
    if (length >= kFloatEpsilon)
        direction /= length;
    // A zero force takes the direction as it is; otherwise its strength stays.
    force = force.isZero() ? direction : direction * force.length();
}

// ---- DroneController ----

DroneController::DroneController(GameDirector* director_, const Spec& spec) : GameObjectController(director_)
{
    for (const DroneBehaviourSpec* behaviourSpec : spec.behaviours) {
        if (DroneBehaviour* behaviour = behaviourSpec ? behaviourSpec->create() : nullptr)
            behaviours.push_back(behaviour);
    }
}

DroneController::~DroneController()
{
    // The attached drones' states go before the behaviours they belong to.
    detachAll();
    droneStates.clear();
    for (DroneBehaviour* behaviour : behaviours)
        delete behaviour;
}

void DroneController::attach(GameObject* drone)
{
    if (!drone)
        return;
    droneStates.emplace(drone->getId(), std::make_unique<DroneState>());
    GameObjectController::attach(drone);
}

void DroneController::detach(GameObject* drone)
{
    if (drone && drone == runningDrone)
        runningDroneDetached = true; // its state goes once its chain is done
    else if (drone)
        droneStates.erase(drone->getId());
    GameObjectController::detach(drone);
}

DroneState* DroneController::getDroneState(GameObject* drone) const
{
    if (!drone)
        return nullptr;
    auto it = droneStates.find(drone->getId());
    return it == droneStates.end() ? nullptr : it->second.get();
}

void DroneController::update(GameObject* drone, float dt)
{
    DroneState* state = getDroneState(drone);
    if (!state)
        return; // never attached: nothing to steer
    b2Body* body = drone->getBody();
    if (body) {
        const b2Vec2& origin = body->GetTransform().p;
        state->forcePoint = state->impulsePoint = cocos2d::Vec2(origin.x, origin.y);
    }
    state->angularImpulse = 0.0f;

    // A behaviour may destroy the drone, and the drone's leaving may let go
    // of this controller: both stay until the chain is done.
    retain();
    drone->retain();
    runningDrone = drone;
    runningDroneDetached = false;
    bool running = true;
    for (DroneBehaviour* behaviour : behaviours) {
        if (runningDroneDetached)
            break; // the drone left the world in this step
        if (running)
            running = behaviour->update(drone, *state, dt);
        else
            behaviour->skip(drone, *state);
    }
    runningDrone = nullptr;
    if (runningDroneDetached) {
        droneStates.erase(drone->getId());
        drone->release();
        release();
        return;
    }

    // The drone's body may have gone with a behaviour's destroy.
    body = drone->getBody();
    if (body && body->GetType() == b2_dynamicBody) {
        if (!state->force.isZero())
            body->ApplyForce(b2Vec2(state->force.x, state->force.y), b2Vec2(state->forcePoint.x, state->forcePoint.y),
                             true);
        if (!state->impulse.isZero())
            body->ApplyLinearImpulse(b2Vec2(state->impulse.x, state->impulse.y),
                                     b2Vec2(state->impulsePoint.x, state->impulsePoint.y), true);
        if (state->angularImpulse != 0.0f)
            body->ApplyAngularImpulse(state->angularImpulse, true);
    }
    state->force = cocos2d::Vec2();
    state->impulse = cocos2d::Vec2();
    state->angularImpulse = 0.0f;
    state->time += dt;
    drone->release();
    release();
}

Player* findPlayer(GameObject* anyObject)
{
    GameDirector* director = anyObject ? anyObject->getDirector() : nullptr;
    return director ? director->getPlayer() : nullptr;
}
