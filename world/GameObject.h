#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Node.h"
#include "world/GameObjectController.h"
#include "world/MadeOrder.h"

class GameDirector;
class GameObjectActionListener;
class b2Body;
class b2Fixture;

// What an object is: exactly one of these bits. Scripts see all but PICKUP.
namespace ObjectType {
enum : int {
    UNKNOWN = 1,
    PLAYER = 2,
    DEBRIS = 4,
    GRAVITON = 8,
    DRONE = 16,
    SPAWN_POINT = 32,
    SPECIAL_ZONE = 64,
    SENSOR = 128,
    BUBBLE_TRAP = 256,
    ARENA = 512,
    PICKUP = 1024,
};
}

// Which commands and contacts apply to an object. Scripts see the bits
// DESTROYABLE to HIDEABLE.
namespace ObjectTrait {
enum : int {
    DESTROYABLE = 1,
    SPLITTABLE = 2,
    COLLIDABLE = 4,
    STUNABLE = 8,
    SWITCHABLE = 16,
    HIDEABLE = 32,
    // A colliding drone or player asks for contact damage only from these.
    DAMAGING = 64,
    // Set by pickups only; nothing here tests it.
    PICKUP_MARK = 128,
};
}

// Everything that lives in an arena and takes part in play: a scene-graph
// node with a process-unique id, a type, trait bits, an optional physics
// body, attached controllers and its own listeners. The object manager owns
// every live object; everything else names objects by id.
class GameObject : public cocos2d::Node {
public:
    // The description every object kind is made from (see below).
    class Spec;

    // In the order they were made, so they take their turns the same way
    // in every run.
    using ControllerSet = std::set<GameObjectController*, MadeOrder<GameObjectController>>;
    using ListenerSet = std::set<GameObjectActionListener*, MadeOrder<GameObjectActionListener>>;

    GameObject(GameDirector* director, int type, int traits);
    ~GameObject() override;

    unsigned int getId() const { return id; }
    int getType() const { return type; }
    int getTraits() const { return traits; }
    bool hasTrait(int trait) const { return (traits & trait) != 0; }
    b2Body* getBody() const { return body; }
    GameDirector* getDirector() const { return director; }
    const ControllerSet& getControllers() const { return controllers; }
    // Takes a reference to the controller for this object's set; false (and
    // no extra reference) when it is there already.
    bool insertController(GameObjectController* controller);
    // One step of every attached controller for this object, in the order
    // they were made; the kinds with controllers call it from their
    // per-step update.
    void updateControllers(float dt);

    // ---- the object's own listeners (not owned; each one held once) ----
    void addActionListener(GameObjectActionListener* listener);
    void removeActionListener(GameObjectActionListener* listener);
    bool hasActionListener(GameObjectActionListener* listener) const;
    // Calls `member` on every listener, in the order they were made, with
    // this object's id first (listeners may come and go meanwhile: see
    // forEachListener).
    template <class... Params, class... Args>
    void notifyActionListeners(void (GameObjectActionListener::*member)(int, Params...), Args&&... args);
    // Calls fn on every listener, walked as notifyActionListeners walks them.
    template <class Fn>
    void forEachActionListener(Fn&& fn);

    // ---- hooks ----
    virtual float getRadius();
    virtual bool isStunned();
    virtual bool isEnabled();
    // Switched on but still waiting to come on (a drone's activation
    // delay): switching it on again starts the wait over.
    virtual bool isSwitchingOn() { return false; }
    virtual bool isHidden();
    virtual int getContactDamage(int otherType);
    // Places the node between the last two physics states: alpha 1 shows
    // the state before the last step, 0 the state after it.
    virtual void interpolate(float alpha);
    // Shows the node exactly when its bounding square meets the view; a
    // hidden object and one without a radius are left alone.
    virtual void updateVisibility(const cocos2d::Rect& view);
    // Once, just before the manager forgets the object: lets go of every
    // controller. Kinds with a body destroy it first, then call this.
    virtual void onRemovedFromWorld();
    virtual void onAddedToWorld();
    virtual void onDestroy();
    virtual void onSplit();
    virtual void onStun(float duration);
    virtual void setEnabled(bool enabled);
    virtual void onChildSpawned(int childId, bool flag);
    virtual void setHidden(bool hidden);
    virtual void onContact(b2Fixture* ownFixture, int otherId, int otherType,
                           const cocos2d::Vec2& relativeVelocity, const cocos2d::Vec2& point);
    // Whether onContact reads its relativeVelocity and point; see
    // GameObjectActionListener::wantsContactPoint. Kinds whose hook only
    // looks at the partner answer false.
    virtual bool wantsContactPoint() const;
    virtual void reset();

    // The object-level half of each event, in the order the manager keeps.
    virtual void fireContact(b2Fixture* ownFixture, int otherId, int otherType,
                             const cocos2d::Vec2& relativeVelocity, const cocos2d::Vec2& point);
    virtual void fireDestroy();
    virtual void fireStun(float duration);
    virtual void fireEnabled(bool enabled);
    virtual void fireHidden(bool hidden);
    virtual void fireSplit();
    virtual void fireSpawned(int childId, const Spec* spec);

protected:
    GameDirector* director;
    unsigned int id;
    int traits;
    int type;
    b2Body* body = nullptr; // never created or destroyed here
    ControllerSet controllers; // one reference each
    bool hidden = false;
    std::unique_ptr<ListenerSet> actionListeners; // made on the first add
};

// Where the bodies an object's description makes reach when it is made:
// the box the physics world's broad phase files their shapes under (its
// margin left out), and whether they move.
struct BodyReach {
    cocos2d::Rect box;
    bool movable = false;
};

// The description every object kind shares. Arena files, the drone
// catalogue and the code fill it; `create` builds the object through the
// object manager and returns its id (0: nothing was made).
class GameObject::Spec {
public:
    cocos2d::Vec2 position;
    int zOrder = 40;
    // The arena file's "name": scripts know objects by it; not unique.
    std::string name;
    bool enabled = true;
    // The controller the object makes for itself (drones). Not owned here:
    // a derived Spec that sets it deletes it.
    GameObjectController::Spec* controllerSpec = nullptr;

    Spec() = default;
    // A copy shares the controller Spec: it must not delete it nor outlive
    // its owner.
    Spec(const Spec& other) = default;
    Spec& operator=(const Spec& other) = default;
    virtual ~Spec() = default;

    // The base makes nothing: the kinds' Specs override these.
    virtual int createSpawned(GameDirector* director, int spawnerId) const;
    virtual int create(GameDirector* director) const;
    // Where the bodies made from this description reach (worked out from
    // the same shapes they are built from); false when it makes none. The
    // arena limits judge heaps of bodies by it.
    virtual bool bodyReach(BodyReach& out) const;
};

// The object behind a body: the body's user data is a node whose engine
// user object is the game object (the object itself for physics objects,
// the owner for the links of a chain). Null when there is none. Cheap
// enough for every contact of every step: whether a user object is a game
// object is looked up once per kind of user object, then remembered.
GameObject* gameObjectOfBody(b2Body* body);

// What a body led to when it was last looked up (the bodies of a touching
// pair are looked up every step; see the object manager's contact reports).
struct BodyObjectMemo {
    const cocos2d::Node* node = nullptr;
    GameObject* object = nullptr;
    const std::type_info* kind = nullptr;
};

// Places `node` between `previousPosition`/`previousRotation` (alpha 1) and
// the body's transform (alpha 0); only for a dynamic body.
void interpolateNodeTransform(cocos2d::Node* node, b2Body* body, const cocos2d::Vec2& previousPosition,
                              float alpha, float previousRotation);

// Degrees of node rotation per radian of body angle (the signs differ).
inline constexpr float kDegreesPerRadian = 57.29578f;

// Calls fn on every listener of `listeners` in the order they were made.
// It steps to the next one made later after each call, so a listener may
// add or remove listeners (itself too) as it hears: a removed one is not
// called any more, one added behind the walk's position (any listener made
// meanwhile) hears this event too. Allocates nothing.
template <class Listeners, class Fn>
void forEachListener(const Listeners& listeners, Fn&& fn)
{
    for (auto it = listeners.begin(); it != listeners.end();) {
        auto* listener = *it;
        const uint64_t serial = listener->getSerial();
        fn(listener);
        it = listeners.upper_bound(serial);
    }
}

#include "world/GameObjectActionListener.h"

template <class... Params, class... Args>
void GameObject::notifyActionListeners(void (GameObjectActionListener::*member)(int, Params...), Args&&... args)
{
    if (!actionListeners)
        return;
    forEachListener(*actionListeners,
                    [&](GameObjectActionListener* listener) { (listener->*member)(static_cast<int>(id), args...); });
}

template <class Fn>
void GameObject::forEachActionListener(Fn&& fn)
{
    if (actionListeners)
        forEachListener(*actionListeners, fn);
}
