/*
 * Drives the object manager inside a world fixture: filing, commands, removal, walks, listeners,
 * controllers and creation through specs. Objects and listeners mostly write to one log, with M
 * for the manager's listener, O for the object's and P plus the id for the object's own hooks, so
 * a single comparison checks the order across them. Two rules run through the tests: walks go by
 * rising id, and a removal asked for during the update waits for its end, while outside the update
 * it acts at once.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "ProbeKinds.h"
#include "WorldFixture.h"

namespace {

class ObjectManagerTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        manager()->addActionListener(&managerListener);
    }
    void TearDown() override
    {
        // The listener is a member of the test, so it has to leave the manager before the
        // fixture's world is taken down.
        manager()->removeActionListener(&managerListener);
        WorldFixture::TearDown();
    }

    int file(int traits) { return manager()->createObject<ProbeObject>(probeSpec(traits, &log)); }
    // The cast is unchecked and fits because the tests use it on ids of ProbeObject or a class
    // derived from it. An id that names no object gives null.
    ProbeObject* probe(int id) { return static_cast<ProbeObject*>(manager()->getObject(id)); }

    // Must stay above the two listeners: they are built with a reference to it, and members are
    // destroyed in reverse order.
    EventLog log;
    RecordingListener managerListener{"M", log};
    RecordingListener objectListener{"O", log};
};

struct CommandCase {
    const char* name;
    int trait;
    std::function<bool(GameObjectManager*, int)> command;
    std::vector<std::string> heard; // with "#" for the id
};

std::vector<std::string> withId(const std::vector<std::string>& lines, int id)
{
    std::vector<std::string> out;
    for (std::string line : lines) {
        // Replaces one mark per pass and searches again from the start; digits contain no '#', so
        // the loop ends. With id 7, "P#:onSplit" becomes "P7:onSplit".
        for (size_t at = line.find('#'); at != std::string::npos; at = line.find('#'))
            line.replace(at, 1, std::to_string(id));
        out.push_back(line);
    }
    return out;
}

TEST_F(ObjectManagerTest, CommandsTellListenersInTheirOrderAndNeedTheirTrait)
{
    using M = GameObjectManager;
    // Destroy and split tell the manager's listeners, then the object's, then run the hook.
    // Disable and hide go exactly the other way: hook, object's listeners, manager's listeners.
    const std::vector<CommandCase> cases = {
        {"destroy", ObjectTrait::DESTROYABLE, [](M* m, int id) { return m->destroyObject(id); },
         {"M:destroyed #", "O:destroyed #", "P#:onDestroy"}},
        {"split", ObjectTrait::SPLITTABLE, [](M* m, int id) { return m->splitObject(id); },
         {"M:split #", "O:split #", "P#:onSplit"}},
        {"disable", ObjectTrait::SWITCHABLE, [](M* m, int id) { return m->setObjectEnabled(id, false); },
         {"P#:setEnabled", "O:disabled #", "M:disabled #"}},
        {"hide", ObjectTrait::HIDEABLE, [](M* m, int id) { return m->setObjectVisible(id, false); },
         {"P#:setHidden", "O:hidden #", "M:hidden #"}},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every trait but the one the command needs: nothing happens.
        const int without = file(0x7F & ~c.trait);
        probe(without)->addActionListener(&objectListener);
        // Filing the object has already written lines of its own, which would spoil the check for
        // silence.
        log.clear();
        EXPECT_FALSE(c.command(manager(), without));
        EXPECT_TRUE(log.empty());

        const int with = file(c.trait);
        probe(with)->addActionListener(&objectListener);
        log.clear();
        EXPECT_TRUE(c.command(manager(), with));
        EXPECT_EQ(log, withId(c.heard, with));
        EXPECT_FALSE(c.command(manager(), 0)) << "id 0 names no object";
    }
}

TEST_F(ObjectManagerTest, SwitchingToTheCurrentStateIsNoCommand)
{
    const int id = file(ObjectTrait::SWITCHABLE | ObjectTrait::HIDEABLE);
    log.clear();
    // A new object starts enabled and visible, so asking for that state again changes nothing and
    // returns false.
    EXPECT_FALSE(manager()->setObjectEnabled(id, true));
    EXPECT_FALSE(manager()->setObjectVisible(id, true));
    EXPECT_TRUE(manager()->setObjectVisible(id, false));
    EXPECT_TRUE(probe(id)->isHidden());
    EXPECT_FALSE(probe(id)->isVisible());
    log.clear();
    // The repeated hide is judged against the hidden state set above: it returns false and neither
    // hook nor listener runs.
    EXPECT_FALSE(manager()->setObjectVisible(id, false));
    EXPECT_TRUE(log.empty());
}

TEST_F(ObjectManagerTest, FilingAddsToTheLayerAndTellsTheSpawner)
{
    const int spawner = file(0);
    probe(spawner)->addActionListener(&objectListener);
    ProbeObject::Spec spec = probeSpec(0, &log);
    spec.zOrder = 12;
    log.clear();
    const int child = manager()->createObject<ProbeObject>(spec, spawner);
    const std::string s = std::to_string(spawner), c = std::to_string(child);
    // The child is in the world before anyone hears of it. Then come the manager's listeners, the
    // spawner's hook and the spawner's own listeners, so a handler can already look the child up.
    EXPECT_EQ(log, (EventLog{"P" + c + ":onAddedToWorld", "M:spawned " + s + "->" + c,
                             "P" + s + ":onChildSpawned " + c, "O:spawned " + s + "->" + c}));
    EXPECT_EQ(probe(child)->getParent(), layer);
    EXPECT_EQ(probe(child)->getLocalZOrder(), 12);

    // A spawner that has gone meanwhile: the child is filed all the same.
    ASSERT_TRUE(manager()->removeObject(spawner));
    log.clear();
    const int orphan = manager()->createObject<ProbeObject>(spec, spawner);
    EXPECT_NE(manager()->getObject(orphan), nullptr);
    // The manager's listeners still get the id of the departed spawner, so they can't assume it
    // names an object. The spawner's hook and listeners drop out.
    EXPECT_EQ(log, (EventLog{"P" + std::to_string(orphan) + ":onAddedToWorld",
                             "M:spawned " + s + "->" + std::to_string(orphan)}));
}

TEST_F(ObjectManagerTest, IdsCountOnAndAreNeverReused)
{
    const int first = file(0);
    ASSERT_TRUE(manager()->removeObject(first));
    EXPECT_EQ(manager()->getObject(first), nullptr);
    EXPECT_FALSE(manager()->removeObject(first));
    const int second = file(0);
    EXPECT_EQ(second, first + 1);
    // A new run continues the numbering.
    director->reset();
    director->init(nullptr, layer, world.get());
    manager()->addActionListener(&managerListener);
    // The counter survives reset and init, so an id kept from the earlier run can't name an object
    // of the new one.
    EXPECT_EQ(file(0), second + 1);
}

TEST_F(ObjectManagerTest, RemovalsDuringTheUpdateWaitForItsEnd)
{
    const int remover = file(0);
    const int target = file(0);
    int created = 0;
    int removedTwice = 0;
    probe(remover)->spec.onUpdate = [&](ProbeObject&) {
        if (created)
            return;
        // Both requests return true because the target stays filed until the update ends; the two
        // bools add up to 2. True here means the request was accepted, not that the object is
        // gone.
        removedTwice = manager()->removeObject(target) + manager()->removeObject(target);
        created = file(0);
    };
    int targetUpdates = 0;
    probe(target)->spec.onUpdate = [&](ProbeObject&) { ++targetUpdates; };
    log.clear();
    manager()->update(GameDirector::kStep);

    EXPECT_EQ(removedTwice, 2);
    EXPECT_EQ(targetUpdates, 1);
    // Still updated in the walk that asked for its removal (its id is
    // larger), then removed once; the object filed meanwhile was updated too.
    EXPECT_EQ(std::count(log.begin(), log.end(), "P" + std::to_string(target) + ":onRemovedFromWorld"), 1);
    EXPECT_EQ(manager()->getObject(target), nullptr);
    EXPECT_FALSE(manager()->removeObject(target));
    ASSERT_NE(probe(created), nullptr);
    EXPECT_EQ(probe(created)->updates, 1);
    EXPECT_EQ(probe(remover)->updates, 1);
    // The target's last line also closes the log, behind the lines of the object filed during the
    // walk: the removal is worked off after the walk.
    EXPECT_EQ(log.back(), "P" + std::to_string(target) + ":gone");
}

// Files another object from its constructor, so the other one is filed
// first although its id is larger.
class NestingProbe : public ProbeObject {
public:
    using Spec = ProbeObject::Spec;
    // The base constructor takes the outer id before the body creates the inner object, but the
    // outer one is filed once its constructor has returned. With outer id 5, object 6 is filed
    // before object 5, so a list that merely appended would be out of order.
    NestingProbe(GameDirector* director, const Spec& spec) : ProbeObject(director, spec)
    {
        inner = director->getObjectManager()->createObject<ProbeObject>(spec);
    }
    int inner = 0;
};

TEST_F(ObjectManagerTest, WalksGoByIdWhileTheyFileAndRemoveObjects)
{
    std::vector<int> visits;
    ProbeObject::Spec spec = probeSpec(0);
    spec.onUpdate = [&](ProbeObject& self) { visits.push_back(static_cast<int>(self.getId())); };
    const int a = manager()->createObject<ProbeObject>(spec);
    const int b = manager()->createObject<ProbeObject>(spec);
    const int c = manager()->createObject<ProbeObject>(spec);
    const int d = manager()->createObject<ProbeObject>(spec);
    auto ids = [&] {
        std::vector<int> out;
        manager()->forEachObject([&](GameObject* object) { out.push_back(static_cast<int>(object->getId())); });
        return out;
    };

    // During the update removals wait, so every object is still visited;
    // those filed meanwhile follow in id order, a nested pair included.
    int outer = 0, inner = 0;
    // Object b has the second id: a has been visited when b asks for its removal and d hasn't, so
    // both sides of the walk are covered. A nonzero outer also keeps the block from running again.
    probe(b)->spec.onUpdate = [&](ProbeObject& self) {
        visits.push_back(static_cast<int>(self.getId()));
        if (outer)
            return;
        manager()->removeObject(a);
        manager()->removeObject(d);
        outer = manager()->createObject<NestingProbe>(spec);
        // The lookup finds the new object although the update is still running: filing, unlike
        // removal, isn't put off.
        inner = static_cast<NestingProbe*>(manager()->getObject(outer))->inner;
    };
    manager()->update(GameDirector::kStep);
    ASSERT_EQ(inner, outer + 1);
    EXPECT_EQ(visits, (std::vector<int>{a, b, c, d, outer, inner}));
    // After the update a and d are gone, and the nested pair stands in id order although inner was
    // filed first.
    EXPECT_EQ(ids(), (std::vector<int>{b, c, outer, inner}));

    // Outside the update removals act at once: a removed object is not
    // visited any more, the one being visited may go, new ones come last.
    int late = 0;
    visits.clear();
    // The walk starts on b, c, outer, inner. At c it loses outer, which is then skipped, and c
    // itself, without losing its place; late has the largest id and comes last.
    manager()->forEachObject([&](GameObject* object) {
        visits.push_back(static_cast<int>(object->getId()));
        if (static_cast<int>(object->getId()) == c) {
            manager()->removeObject(outer);
            manager()->removeObject(c);
            late = manager()->createObject<ProbeObject>(probeSpec(0));
        }
    });
    EXPECT_EQ(visits, (std::vector<int>{b, c, inner, late}));
    EXPECT_EQ(ids(), (std::vector<int>{b, inner, late}));
    // The count leaves out the removed objects, so a walk that met removals leaves no empty
    // entries behind: b, inner and late make 3.
    EXPECT_EQ(manager()->getObjects().size(), 3u);

    manager()->clear();
    EXPECT_TRUE(ids().empty());
}

TEST_F(ObjectManagerTest, ManagerListenersMayComeAndGoWhileTheyHear)
{
    // Listeners made in index order, so they hear in index order.
    struct Acting : RecordingListener {
        using RecordingListener::RecordingListener;
        std::function<void()> onHearing;
        void onSplit(int id) override
        {
            RecordingListener::onSplit(id);
            if (onHearing)
                onHearing();
        }
    };
    std::vector<Acting> listeners;
    // The manager keeps pointers to the elements, so the vector must not reallocate once they are
    // handed out. The reserve also keeps growth from moving listeners while they are being made.
    listeners.reserve(5);
    for (const char* name : {"L0", "L1", "L2", "L3", "L4"})
        listeners.emplace_back(name, log);
    for (int i = 0; i < 4; ++i)
        manager()->addActionListener(&listeners[i]);
    manager()->removeActionListener(&managerListener);
    // L1 leaves, sends L3 away and brings L4 in, behind the walk.
    listeners[1].onHearing = [&] {
        manager()->removeActionListener(&listeners[1]);
        manager()->removeActionListener(&listeners[3]);
        manager()->addActionListener(&listeners[4]);
        manager()->addActionListener(&listeners[0]); // there already
    };
    const int id = file(ObjectTrait::SPLITTABLE);
    log.clear();
    ASSERT_TRUE(manager()->splitObject(id));
    const std::string split = ":split " + std::to_string(id);
    // L3 is sent away before its turn and stays silent. L4 joins during the walk and is still
    // heard, because it was made last and its place lies ahead.
    EXPECT_EQ(log, (EventLog{"L0" + split, "L1" + split, "L2" + split, "L4" + split, "P" + std::to_string(id) + ":onSplit"}));
    log.clear();
    manager()->splitObject(id);
    // L1 has left, so its action doesn't run again and the set stays L0, L2, L4. Adding L0 a
    // second time gave it no second turn.
    EXPECT_EQ(log, (EventLog{"L0" + split, "L2" + split, "L4" + split, "P" + std::to_string(id) + ":onSplit"}));
    // The listeners are locals and end before the fixture is taken down, so the manager has to
    // drop them here. L1 and L3 have left already; removing them again does nothing.
    for (Acting& listener : listeners)
        manager()->removeActionListener(&listener);
}

// A controller that notes its steps, made in a block of its own below the
// one made before it (a release frees nothing).
class DownwardController : public GameObjectController {
public:
    DownwardController(std::string name_, EventLog& log_) : GameObjectController(nullptr), name(std::move(name_)), log(log_) {}
    void update(GameObject*, float) override { log.push_back(name); }

    // Hands out slots from the top: used = 0 gives slots[2], then slots[1], then slots[0]. A
    // fourth controller, or one larger than a slot, throws bad_alloc.
    static void* operator new(size_t size)
    {
        if (size > kSlot || used == kSlots)
            throw std::bad_alloc();
        return slots[kSlots - 1 - used++];
    }
    static void operator delete(void*) {}

    static constexpr size_t kSlots = 3;
    static constexpr size_t kSlot = 256;
    alignas(std::max_align_t) static inline unsigned char slots[kSlots][kSlot];
    // Setting this to 0 gives the slots out anew, so it may be done only when no controller made
    // here is still alive.
    static inline size_t used = 0;

private:
    std::string name;
    EventLog& log;
};

TEST_F(ObjectManagerTest, ListenersAndControllersTakeTurnsInTheOrderTheyWereMadeWhereverTheyLie)
{
    // Each listener and controller lies below the one made before it: by
    // address they would take turns the other way round.
    alignas(RecordingListener) unsigned char room[3][sizeof(RecordingListener)];
    std::vector<RecordingListener*> listeners;
    std::vector<DownwardController*> controllers;
    DownwardController::used = 0;
    for (const char* name : {"A", "B", "C"}) {
        listeners.push_back(new (room[2 - listeners.size()]) RecordingListener(name, log));
        controllers.push_back(new DownwardController(name, log));
    }
    // std::less gives a total order even for pointers into different objects, which the built-in <
    // doesn't promise. These two checks make sure the layout really is reversed; otherwise the
    // test would prove nothing.
    ASSERT_TRUE(std::less<void*>()(listeners[2], listeners[0]));
    ASSERT_TRUE(std::less<void*>()(controllers[2], controllers[0]));
    manager()->removeActionListener(&managerListener);
    const int id = file(ObjectTrait::SPLITTABLE);
    for (int i : {1, 2, 0}) { // added out of turn too
        manager()->addActionListener(listeners[i]);
        probe(id)->addActionListener(listeners[i]);
        probe(id)->insertController(controllers[i]);
        // The new controller starts with one reference and the insertion takes another, so this
        // gives up the test's own and leaves the object as holder.
        controllers[i]->release(); // the object holds it
    }
    log.clear();
    ASSERT_TRUE(manager()->splitObject(id));
    probe(id)->updateControllers(GameDirector::kStep);
    // The same three listeners sit on both the manager and the object, so A, B, C appears twice
    // before the hook. The last three lines come from updateControllers, not from the split.
    EXPECT_EQ(log, withId({"A:split #", "B:split #", "C:split #", "A:split #", "B:split #", "C:split #",
                           "P#:onSplit", "A", "B", "C"},
                          id));
    // The object goes first because it still refers to the listeners. Each of them then leaves the
    // manager before its destructor is called by hand, which placement new requires.
    manager()->removeObject(id);
    for (RecordingListener* listener : listeners) {
        manager()->removeActionListener(listener);
        listener->~RecordingListener();
    }
}

TEST_F(ObjectManagerTest, ClearRemovesSilentlyAndKeepsListeners)
{
    const int a = file(ObjectTrait::DESTROYABLE);
    file(ObjectTrait::DESTROYABLE);
    // A named controller is also held by the registry, so it outlives the owner it was created for
    // until clear lets go of it.
    ProbeController::Spec named;
    named.name = "swarm";
    ASSERT_NE(named.create(probe(a)), nullptr);
    EXPECT_EQ(ProbeController::alive, 1);
    manager()->removeObject(a); // the registry still holds the controller
    EXPECT_EQ(ProbeController::alive, 1);
    log.clear();
    manager()->clear();
    EXPECT_TRUE(manager()->getObjects().empty());
    EXPECT_EQ(ProbeController::alive, 0);
    // Clearing takes objects out without the destroy command, even for objects that have the
    // DESTROYABLE trait, so listeners that count destroyed objects aren't misled.
    for (const std::string& line : log)
        EXPECT_EQ(line.find("destroyed"), std::string::npos) << line;
    EXPECT_EQ(layer->getChildrenCount(), 0u);

    // The manager can be filled again, and its listeners still hear.
    log.clear();
    const int again = file(0);
    EXPECT_EQ(log.back(), "M:spawned 0->" + std::to_string(again));
}

TEST_F(ObjectManagerTest, NamedControllersAreSharedAndRunOncePerObject)
{
    ProbeController::Spec named;
    named.name = "pull";
    ProbeController::Spec unnamed;
    std::vector<int> ids = {file(0), file(0), file(0)};
    GameObjectController* shared = nullptr;
    for (int id : ids) {
        // The first call makes the controller; later calls find it by name and attach the next
        // object to it. Without a name, as for own below, a separate controller is made.
        GameObjectController* c = named.create(probe(id));
        if (!shared)
            shared = c;
        EXPECT_EQ(c, shared);
        EXPECT_TRUE(c->isAttached(probe(id)));
    }
    auto* own = static_cast<ProbeController*>(unnamed.create(probe(ids[0])));
    EXPECT_NE(own, shared);
    // Creating it again for the same owner attaches it once.
    EXPECT_EQ(named.create(probe(ids[0])), shared);
    EXPECT_EQ(probe(ids[0])->getControllers().size(), 2u);

    manager()->update(GameDirector::kStep);
    auto* pull = static_cast<ProbeController*>(shared);
    // Sharing doesn't merge the steps: the one controller is stepped once for each of the three
    // objects, in id order. The unnamed one has a single owner and gets one step.
    EXPECT_EQ(pull->stepped, (std::vector<unsigned int>(ids.begin(), ids.end())));
    EXPECT_EQ(own->stepped.size(), 1u);

    // Removing an object detaches it from its controllers.
    manager()->removeObject(ids[1]);
    EXPECT_EQ(pull->getAttached().size(), 2u);
}

TEST_F(ObjectManagerTest, SpecsMakeObjectsOnlyThroughARegisteredKind)
{
    GameObject::Spec plain;
    // 0 is the answer for "nothing was made"; it can't be mistaken for an object because id 0
    // names none.
    EXPECT_EQ(plain.create(director.get()), 0);
    PhysicsGameObject::Spec physics;
    EXPECT_EQ(physics.create(director.get()), 0);
    EXPECT_TRUE(manager()->getObjects().empty());

    // A kind that has registered is made through its Spec's create.
    ProbeObject::Spec registered = probeSpec(0, &log);
    const int id = registered.create(director.get());
    ASSERT_NE(id, 0);
    EXPECT_NE(probe(id), nullptr);

    // Derives from a registered spec but isn't registered itself. The maker is found by the spec's
    // own type, so the base's registration doesn't carry over and create gives 0.
    struct UnregisteredSpec : ProbeObject::Spec {
        int create(GameDirector* d) const override { return ObjectMakers::make(*this, d, 0); }
    } unregistered;
    EXPECT_EQ(unregistered.create(director.get()), 0);
    EXPECT_EQ(manager()->getObjects().size(), 1u);
}

TEST(ControllerBase, AttachAndDetachKeepEachObjectOnce)
{
    ProbeController::Spec spec;
    // Made with new because it is reference counted; the release at the end gives up the test's
    // reference.
    auto* controller = new ProbeController(nullptr, spec);
    GameObject a(nullptr, ObjectType::UNKNOWN, 0), b(nullptr, ObjectType::UNKNOWN, 0);
    // Detaching an object that was not attached is allowed and changes nothing.
    controller->detach(&a);
    EXPECT_FALSE(controller->isAttached(&a));
    controller->attach(&a);
    controller->attach(&a);
    controller->attach(&b);
    EXPECT_EQ(controller->getAttached().size(), 2u);
    // Attaching a twice and b once left two entries; this empties the list while both objects
    // still exist.
    controller->detachAll();
    EXPECT_TRUE(controller->getAttached().empty());
    controller->release();
}

} // namespace

namespace {

TEST_F(ObjectManagerTest, AnObjectIsRemovedOnceHoweverOftenItIsAskedFor)
{
    // Two objects whose removal each asks for the other's again, while the
    // queue of the update's end is being worked off.
    struct Asker : GameObjectController {
        explicit Asker(GameDirector* d) : GameObjectController(d) {}
        void update(GameObject*, float) override {}
        void detach(GameObject* object) override
        {
            // Runs as part of the object's removal. The base call comes first so that this object
            // is already off the list when the other's removal is asked for from inside.
            GameObjectController::detach(object);
            manager->removeObject(target);
        }
        GameObjectManager* manager = nullptr;
        int target = 0;
    };
    const int ids[2] = {file(0), file(0)};
    for (int i = 0; i < 2; ++i) {
        auto* asker = new Asker(director.get());
        asker->manager = manager();
        asker->target = ids[1 - i];
        // The link has two sides: the object holds the controller, and the controller lists the
        // object. Attaching only after a successful insertion keeps the two in step.
        if (probe(ids[i])->insertController(asker))
            asker->attach(probe(ids[i]));
        asker->release();
    }
    // Both removals are queued by the first object's update. At its end, removing ids[0] asks for
    // ids[1] again, and removing ids[1] asks for ids[0] again; the count of 1 below shows that
    // neither is worked off twice.
    probe(ids[0])->spec.onUpdate = [&](ProbeObject&) {
        manager()->removeObject(ids[0]);
        manager()->removeObject(ids[1]);
    };
    log.clear();
    manager()->update(GameDirector::kStep);
    for (int id : ids)
        EXPECT_EQ(std::count(log.begin(), log.end(), "P" + std::to_string(id) + ":onRemovedFromWorld"), 1);
    EXPECT_TRUE(manager()->getObjects().empty());
}

} // namespace
