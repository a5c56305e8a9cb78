#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Vec2.h"
#include "world/DroneBehaviourSpecs.h"
#include "world/GameObjectController.h"
#include "world/ObjectSpecs.h"

class DroneState;
class GameObject;
class Player;

// One link of a drone's steering chain. Behaviours are shared by every
// drone of their controller, so whatever differs between drones lives in
// the drone's DroneState (and the behaviour's State filed there).
class DroneBehaviour {
public:
    using Spec = DroneBehaviourSpec;

    // A behaviour's memory for one drone.
    class State {
    public:
        virtual ~State() = default;
    };

    virtual ~DroneBehaviour() = default;
    // One step; false stops the rest of the chain for this step.
    virtual bool update(GameObject* drone, DroneState& state, float dt) = 0;
    // Instead of update while an earlier link has stopped the chain.
    virtual void skip(GameObject* drone, DroneState& state);

protected:
    // This behaviour's State of type S for the drone, made on first use.
    template <class S>
    S& stateOf(DroneState& state);
};

// What the links of one drone's chain gather in one step; the controller
// applies it to the body at the end of the step and clears it.
class DroneState {
public:
    DroneState() = default;
    DroneState(const DroneState&) = delete;
    DroneState& operator=(const DroneState&) = delete;
    virtual ~DroneState() = default;

    // Seconds since the drone joined its controller.
    float time = 0.0f;
    cocos2d::Vec2 force;
    cocos2d::Vec2 forcePoint;
    cocos2d::Vec2 impulse;
    cocos2d::Vec2 impulsePoint;
    float angularImpulse = 0.0f;
    std::map<DroneBehaviour*, std::unique_ptr<DroneBehaviour::State>> behaviourStates;

    DroneBehaviour::State* getBehaviourState(DroneBehaviour* behaviour) const;
    // Turns the force toward (x, y), keeping its strength; a zero force
    // becomes the unit vector along (x, y).
    void setForceDirection(float x, float y);
    void setForceDirection(const cocos2d::Vec2& direction) { setForceDirection(direction.x, direction.y); }
};

// Runs a chain of behaviours for every drone attached to it, once per
// step, and applies what they gathered to each drone's body.
class DroneController : public GameObjectController {
public:
    using Spec = DroneControllerSpec;

    DroneController(GameDirector* director, const Spec& spec);
    ~DroneController() override;

    void update(GameObject* drone, float dt) override;
    void attach(GameObject* drone) override;
    void detach(GameObject* drone) override;

    const std::vector<DroneBehaviour*>& getBehaviours() const { return behaviours; }
    // The drone's accumulator, or null for a drone not attached.
    DroneState* getDroneState(GameObject* drone) const;

private:
    std::vector<DroneBehaviour*> behaviours; // owned
    std::map<unsigned int, std::unique_ptr<DroneState>> droneStates;
    // The drone whose chain runs now, and whether it was detached meanwhile.
    GameObject* runningDrone = nullptr;
    bool runningDroneDetached = false;
};

// The player the drones hunt: the director's player object when it is a
// Player, else null.
Player* findPlayer(GameObject* anyObject);

template <class S>
S& DroneBehaviour::stateOf(DroneState& state)
{
    auto& slot = state.behaviourStates[this];
    S* own = dynamic_cast<S*>(slot.get());
    if (!own) {
        own = new S();
        slot.reset(own);
    }
    return *own;
}
