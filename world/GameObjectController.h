#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "Ref.h"

class GameDirector;
class GameObject;

// A per-step behaviour that can be attached to one or several objects.
// It is not scheduled by the engine: each object's own per-step update
// calls update(object, dt) on its controllers, so a controller attached to
// three objects runs three times a step and keeps per-object data itself.
class GameObjectController : public cocos2d::Ref {
public:
    // The description a controller is made from. Specs with the same
    // non-empty name share one controller for the whole run (the object
    // manager keeps it under that name).
    class Spec {
    public:
        std::string name;

        Spec() = default;
        Spec(const Spec&) = default;
        Spec& operator=(const Spec&) = default;
        virtual ~Spec() = default;
        // Builds the controller for `owner` through the object manager's
        // createController; a controller kind may return null when it can't.
        virtual GameObjectController* create(GameObject* owner) const = 0;
    };

    explicit GameObjectController(GameDirector* director);
    ~GameObjectController() override;

    // Where the controller stands among all controllers made in the
    // process: an object's controllers step in this order (see MadeOrder).
    uint64_t getSerial() const { return serial; }

    // One step of the controller for one attached object.
    virtual void update(GameObject* object, float dt) = 0;
    virtual void attach(GameObject* object);
    virtual void detach(GameObject* object);
    virtual bool isAttached(GameObject* object);
    virtual void detachAll();

    GameDirector* getDirector() const { return director; }
    const std::set<GameObject*>& getAttached() const { return attached; }

protected:
    const uint64_t serial;
    GameDirector* director;
    // Not retained: an object detaches itself before it goes.
    std::set<GameObject*> attached;
};
