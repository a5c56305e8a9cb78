#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <box2d/box2d.h>

#include "Ref.h"
#include "gameplay/GameDirector.h"
#include "gameplay/GameWorldLayer.h"
#include "world/BroadPhaseWork.h"
#include "world/GameObject.h"
#include "world/GameObjectActionListener.h"
#include "world/SpecRegistry.h"
#include "world/TouchingPairs.h"

// Owns every live game object of a run and is the only way to reach one:
// by id. It files new objects, updates them once per physics step, carries
// out commands by id (gated by trait bits, announced in a fixed order),
// defers removals asked for while it updates to the end of that update, and
// turns touching body pairs into contact reports repeated every update for
// as long as the bodies touch. It is the physics world's contact listener.
class GameObjectManager : public cocos2d::Ref, public b2ContactListener {
public:
    using BodyPair = std::pair<b2Body*, b2Body*>; // lower address first

    explicit GameObjectManager(GameDirector* director);
    ~GameObjectManager() override;

    GameObject* getObject(int id) const;
    const std::map<unsigned int, GameObject*>& getObjects() const { return objects; }
    // Calls fn on every live object in ascending id order. It steps to the
    // next larger id after each call, so objects that fn removes or files
    // don't upset the walk (new ones, having larger ids, are visited too;
    // removed ones are not).
    // fn is called directly (a lambda is not wrapped in a std::function):
    // the director walks every object each frame.
    template <class Fn>
    void forEachObject(Fn&& fn)
    {
        walk(fn);
    }

    // ---- manager-level listeners (not owned; each held once) ----
    void addActionListener(GameObjectActionListener* listener);
    void removeActionListener(GameObjectActionListener* listener);
    template <class... Params, class... Args>
    void notifyActionListeners(void (GameObjectActionListener::*member)(Params...), Args&&... args);

    // ---- commands by id: true when carried out ----
    bool removeObject(int id);
    // False also for an object already destroyed or about to be removed.
    bool destroyObject(int id);
    bool splitObject(int id);
    // Only a change reaches the object and its listeners; switching on an
    // object that waits to come on starts its wait over.
    bool setObjectEnabled(int id, bool enabled);
    bool setObjectVisible(int id, bool visible);

    // New mask bits for every fixture of the object's body (category and
    // group kept), from the next physics step on: asked for many times
    // before it, the world hears of the last once, and of nothing when that
    // is what the fixtures have (a switch back and forth costs the step
    // nothing). The manager holds the object until the mask is given, once
    // the step can take what it brings (see below).
    void setCollisionMask(GameObject* object, uint16_t maskBits);

    // ---- what the changes asked for bring into a physics step ----
    //
    // A body made, switched on or given a new filter (switched off too)
    // brings its proxies into the next step's broad phase, which meets
    // every proxy they overlap and, for each pair, walks a contact list
    // before it asks whether the two may touch; every contact started costs
    // the step too (with every drone inside a heap of blocks, hundreds of
    // thousands at once). So before each step the work every such change
    // would bring is counted (countBroadPhaseWork), and the changes are let
    // in, the game's before the script's and each in the order asked, while
    // the step takes no more than newContactsPerStep new contacts and
    // pairWorkPerStep pairs and list entries from them, and, for the
    // script's, while the world holds no more than `contacts`; the rest
    // wait for a later step, where they are counted again. The game's own
    // changes (spawns, the player's return) are not held by what the world
    // holds, which motion may keep full for good: every step has room for
    // some of them, so none waits forever. A change that starts contacts
    // behind one that waits for room for its own waits too; a new body
    // waits out of the world (disabled), a filter as it was. A script's
    // change larger than any step takes is refused: a new body leaves the
    // world, a filter is not given, and the script is charged and told. The
    // game's own (a wall, a spawn: the arena's limits judged them) comes
    // into a step of its own instead.
    // On a busy machine, in the optimised build, a step that starts 12,000
    // contacts took 40 to 65 ms, one that holds 12,000 about 25 ms, and a
    // pair walking a long list some 70 ns an entry. The shipped arenas
    // start a few dozen contacts a step.
    //
    // A frame's steps share workPerFrame (see countStepWork): the catch-up
    // steps after a slow frame stop once the next would go past it, so a
    // world full by motion slows the game down instead of stretching the
    // frame.
    struct StepBounds {
        size_t newContactsPerStep = 4000;
        size_t contacts = 12000;
        size_t pairWorkPerStep = 400000;
        size_t workPerFrame = 12000;
    };
    void setStepBounds(const StepBounds& bounds) { stepBounds = bounds; }
    const StepBounds& getStepBounds() const { return stepBounds; }
    // Who the work is charged to: while `asking` says so, a change asked
    // for is the script's; the work it brings into a step is handed to
    // `charge` when it is let in, and to `charge` and then `refused` when
    // it is larger than any step takes.
    struct ContactCharge {
        std::function<bool()> asking;
        std::function<void(const PhysicsWork& work)> charge;
        std::function<void(const PhysicsWork& work, const StepBounds& bounds)> refused;
    };
    void setContactCharge(ContactCharge charge) { contactCharge = std::move(charge); }
    // The new contacts and pair work let into the step that follows the
    // last update (since the update before it ended), the changes that
    // wait and those refused since the manager was made (for tests and
    // tools).
    size_t getNewContactsLetIn() const { return newContactsLetIn; }
    size_t getPairWorkLetIn() const { return pairWorkLetIn; }
    size_t getWaitingChanges() const { return gameChanges.size() + scriptChanges.size(); }
    size_t getRefusedChanges() const { return refusedChanges; }
    // The counted work of the step just taken, against workPerFrame: each
    // contact the world holds counts one, each it started two more, and
    // each pair or list entry the changes brought, or the motion may walk
    // (a body holding n contacts, n * n), a thirty-second. Counted, not
    // timed, so a seeded run takes the same steps on any machine.
    size_t countStepWork() const;

    // One physics step: the changes asked for since the last, every
    // object's update in id order, the contact reports, the removals asked
    // for meanwhile, then the changes asked for during the step's updates.
    void update(float dt);
    // Removes every object without notifications, lets go of the named
    // controllers and forgets all contacts; listeners stay. Not during update.
    void clear();
    bool isUpdating() const { return updating; }

    // Files a new object of kind T: builds it, adds it to the world layer at
    // its Spec's z-order, runs onAddedToWorld and tells the listeners.
    // A spawner that is still alive hears of its child.
    template <class T>
    int createObject(const typename T::Spec& spec, int spawnerId = 0);
    // The controller of kind T for `owner`: with a named Spec the one shared
    // instance of that name, made on first use; otherwise a new one.
    template <class T>
    T* createController(GameObject* owner, const typename T::Spec& spec);

    // ---- b2ContactListener ----
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    // Touching pairs being reported (for tests and tools).
    size_t getContactCount() const { return contacts.size(); }

    // What touches any of these bodies is reported as touching the first:
    // the pieces of one wall too large for a body are one wall to what
    // touches them. Static bodies only (two of them never touch). Undone by
    // forgetBodies once they have left the world.
    void joinBodies(const std::vector<b2Body*>& bodies);
    void forgetBodies(const std::vector<b2Body*>& bodies);

private:
    // An object in the walking order; a removed one leaves a hole (null)
    // until no walk is under way.
    struct Filed {
        unsigned int id;
        GameObject* object;
    };

    // Files a new object under its id (createObject's second step).
    void file(GameObject* object);
    void unfile(GameObject* object);
    template <class Fn>
    void walk(Fn&& fn);
    void closeHoles();
    void runRemovalSteps(GameObject* object);
    void runQueuedRemovals();
    void processContacts();
    void dropEndedPairs();
    void settle();
    // The pair is reported through `contact` from now on.
    void reportThrough(TouchingPairs::Pair& pair, b2Contact* contact) const;
    // The body a contact of `body` is reported for: itself, or the first of
    // the bodies it was joined with.
    b2Body* reportedBody(b2Body* body) const
    {
        if (joinedBodies.empty())
            return body;
        const auto found = joinedBodies.find(body);
        return found == joinedBodies.end() ? body : found->second;
    }
    // Another fixture contact than `ending` that touches and is reported
    // for the same pair as it, or null.
    b2Contact* otherTouchingContact(b2Body* a, b2Body* b, b2Contact* ending) const;
    void dispatchContact(TouchingPairs::Pair& pair);

    GameDirector* director;
    GameWorldLayer* worldLayer; // retained
    b2World* world;
    std::map<unsigned int, GameObject*> objects; // one reference each
    std::vector<Filed> walkOrder; // the same objects, ascending id
    size_t holes = 0;              // removed objects still in walkOrder
    std::vector<size_t*> walks;    // the position of each walk under way
    std::map<std::string, GameObjectController*> namedControllers; // one reference each
    std::map<unsigned int, GameObject*> removalQueue; // by id
    // Changes of a body to settle (each object held by one reference), in
    // the order asked: a new body, which waits out of the world, or the
    // mask in wantedMasks.
    struct Change {
        GameObject* object;
        bool newBody;
        bool byScript;
    };
    std::vector<Change> gameChanges;
    std::vector<Change> scriptChanges;
    std::map<GameObject*, uint16_t> wantedMasks;
    bool gameWaits = false;   // a game change waits for a later step
    bool scriptWaits = false; // a script change does
    StepBounds stepBounds;
    ContactCharge contactCharge;
    ContactListLengths lists; // filled while settling, forgotten after
    size_t newContactsThisStep = 0; // let in since the last update
    size_t pairWorkThisStep = 0;
    size_t newContactsLetIn = 0;
    size_t pairWorkLetIn = 0;
    size_t refusedChanges = 0;
    bool askedByScript() const { return contactCharge.asking && contactCharge.asking(); }
    void queueChange(GameObject* object, bool newBody);
    // Lets the changes of one queue in as far as the step takes them;
    // `blocked` says a change in front waits, and is set when one does.
    void settleQueue(std::vector<Change>& queue, bool& blocked);
    // The work the change brings (nothing when it is gone).
    PhysicsWork countChange(const Change& change);
    void applyChange(const Change& change);
    void refuseChange(const Change& change, const PhysicsWork& work);
    bool largerThanAnyStep(const PhysicsWork& work) const;
    // Only the script's changes are refused for their size.
    bool refused(const PhysicsWork& work, bool byScript) const { return byScript && largerThanAnyStep(work); }
    // Whether a change that brings `work` may come into the coming step
    // now; counts it in (and charges it) when it may.
    bool letIn(const PhysicsWork& work, bool byScript);
    // A new object's body: in the world now when it fits the step, else
    // out of it until it does.
    void admitNewBody(GameObject* object);
    // The pairs being reported: a pair is reported while any fixture
    // contact between its bodies touches, through the latest that began
    // (once that one ends, through another that still touches).
    TouchingPairs contacts;
    // Bodies joined (joinBodies): the first of each joined group.
    std::unordered_map<const b2Body*, b2Body*> joinedBodies;
    size_t endedPairs = 0; // entries of contacts marked ended
    // Destroyed and still in the map: not destroyed again.
    std::set<unsigned int> destroyedIds;
    bool updating = false;
    GameObject::ListenerSet actionListeners;
    uint64_t listenerChanges = 0; // counts adds and removes that changed actionListeners
    // The same listeners side by side, each with its answer to
    // wantsContactPoint, as of listenerChanges == listedAt: the contact
    // reports walk this, thousands of times a step.
    struct ListedListener {
        GameObjectActionListener* listener;
        uint64_t serial;
        bool wantsPoint;
    };
    std::vector<ListedListener> listedListeners;
    uint64_t listedAt = ~uint64_t(0);
    void listListeners()
    {
        if (listedAt != listenerChanges)
            relistListeners();
    }
    void relistListeners();

    // Calls fn(listener, wantsPoint) on every manager-level listener in the
    // order they were made, as forEachListener walks a set: once a call
    // adds or removes listeners, the walk goes on in the set from the next
    // one made later.
    template <class Fn>
    void forEachManagerListener(Fn&& fn);
};

template <class Fn>
void GameObjectManager::walk(Fn&& fn)
{
    // Objects filed meanwhile go behind the position (their ids are
    // larger) or, filed out of turn, move it on (see file); removed ones
    // leave holes, which are closed once no walk is under way.
    size_t at = 0;
    walks.push_back(&at);
    struct Done {
        GameObjectManager* manager;
        ~Done()
        {
            manager->walks.pop_back();
            manager->closeHoles();
        }
    } done{this};
    for (; at < walkOrder.size(); ++at) {
        if (GameObject* object = walkOrder[at].object)
            fn(object);
    }
}

template <class Fn>
void GameObjectManager::forEachManagerListener(Fn&& fn)
{
    listListeners();
    const uint64_t changes = listenerChanges;
    // The list is made anew only after a change, so while there is none
    // it stays where it is and can be walked by pointer.
    const ListedListener* const end = listedListeners.data() + listedListeners.size();
    for (const ListedListener* at = listedListeners.data(); at != end; ++at) {
        const ListedListener listed = *at;
        fn(listed.listener, listed.wantsPoint);
        if (listenerChanges == changes)
            continue;
        for (auto it = actionListeners.upper_bound(listed.serial); it != actionListeners.end();) {
            GameObjectActionListener* listener = *it;
            const uint64_t serial = listener->getSerial();
            const uint64_t before = listenerChanges;
            fn(listener, listener->wantsContactPoint());
            it = before == listenerChanges ? std::next(it) : actionListeners.upper_bound(serial);
        }
        return;
    }
}

template <class... Params, class... Args>
void GameObjectManager::notifyActionListeners(void (GameObjectActionListener::*member)(Params...), Args&&... args)
{
    forEachManagerListener([&](GameObjectActionListener* listener, bool) { (listener->*member)(args...); });
}

template <class T>
int GameObjectManager::createObject(const typename T::Spec& spec, int spawnerId)
{
    T* object = new T(director, spec);
    const int id = static_cast<int>(object->getId());
    file(object);
    object->retain();
    if (worldLayer)
        worldLayer->addChild(object, spec.zOrder);
    object->onAddedToWorld();
    notifyActionListeners(&GameObjectActionListener::onSpawned, spawnerId, id, &spec);
    if (spawnerId != 0) {
        if (GameObject* spawner = getObject(spawnerId)) {
            spawner->onChildSpawned(id, true);
            spawner->notifyActionListeners(&GameObjectActionListener::onSpawned, id,
                                           static_cast<const GameObject::Spec*>(&spec));
        }
    }
    object->release(); // the id map and the world layer hold it now
    return id;
}

template <class T>
T* GameObjectManager::createController(GameObject* owner, const typename T::Spec& spec)
{
    T* controller = nullptr;
    if (!spec.name.empty()) {
        auto it = namedControllers.find(spec.name);
        if (it != namedControllers.end()) {
            controller = dynamic_cast<T*>(it->second);
            if (!controller)
                return nullptr; // the name is taken by another kind
        } else {
            controller = new T(director, spec);
            namedControllers[spec.name] = controller; // keeps the construction reference
        }
    } else {
        controller = new T(director, spec);
        controller->autorelease();
    }
    if (owner && owner->insertController(controller))
        controller->attach(owner);
    return controller;
}

// Registers object kind T (which names its description `T::Spec` and is
// built from (director, spec)) so that its Specs' create files it.
template <class T>
void registerObjectKind()
{
    ObjectMakers::add<typename T::Spec>([](const typename T::Spec& spec, GameDirector* director, int spawnerId) {
        GameObjectManager* manager = director ? director->getObjectManager() : nullptr;
        return manager ? manager->createObject<T>(spec, spawnerId) : 0;
    });
}

// Registers controller kind T so that its Specs' create makes it.
template <class T>
void registerControllerKind()
{
    ControllerMakers::add<typename T::Spec>([](const typename T::Spec& spec, GameObject* owner) -> GameObjectController* {
        GameDirector* director = owner ? owner->getDirector() : nullptr;
        GameObjectManager* manager = director ? director->getObjectManager() : nullptr;
        return manager ? manager->createController<T>(owner, spec) : nullptr;
    });
}
