/*
 * Checks a game object by itself: these objects are built with a null director, so no manager
 * takes part. The cases cover hiding and view culling, a listener set that changes while it is
 * being walked, the order of hook and listeners in the fire operations, and node interpolation.
 * Where order or repetition matters, listeners and overridden hooks append strings to an EventLog.
 * The log is declared before the things that refer to it, so it outlives them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ProbeKinds.h"

namespace {

TEST(GameObject, HiddenNeedsTheTraitButTheNodeHidesAnyway)
{
    GameObject plain(nullptr, ObjectType::UNKNOWN, ObjectTrait::COLLIDABLE);
    plain.setHidden(true);
    // Without HIDEABLE the hidden flag stays false although the node became invisible, so isHidden
    // can't be read as the opposite of isVisible.
    EXPECT_FALSE(plain.isHidden());
    EXPECT_FALSE(plain.isVisible());

    GameObject hideable(nullptr, ObjectType::SENSOR, ObjectTrait::HIDEABLE);
    hideable.setHidden(true);
    EXPECT_TRUE(hideable.isHidden());
    // Ids come from a running counter at construction, so this holds as long as no other object is
    // built between the two.
    EXPECT_EQ(hideable.getId(), plain.getId() + 1);
}

class SizedObject : public GameObject {
public:
    explicit SizedObject(float r, int traits = 0) : GameObject(nullptr, ObjectType::DEBRIS, traits), radius(r) {}
    float getRadius() override { return radius; }
    float radius;
};

TEST(GameObject, VisibilityFollowsTheViewExceptWhenHiddenOrSizeless)
{
    const cocos2d::Rect view(0, 0, 10, 10);
    struct Case {
        const char* name;
        float radius;
        cocos2d::Vec2 position;
        bool hidden;
        bool startVisible;
        bool visibleAfter;
    };
    // The view spans 0 to 10. With radius 1, x = 11 covers 10 to 12 and still counts as visible,
    // while x = 12 covers 11 to 13 and doesn't.
    const Case cases[] = {
        {"inside", 1, {5, 5}, false, false, true},
        {"square just touches the edge", 1, {11, 5}, false, false, true},
        {"outside", 1, {12, 5}, false, true, false},
        {"no radius: left alone", 0, {50, 50}, false, true, true},
        {"hidden: left alone", 1, {5, 5}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SizedObject object(c.radius, ObjectTrait::HIDEABLE);
        if (c.hidden)
            object.setHidden(true);
        // Set after setHidden so that the case decides the starting state and a changed result can
        // come only from updateVisibility.
        object.setVisible(c.startVisible);
        object.setPosition(c.position);
        object.updateVisibility(view);
        EXPECT_EQ(object.isVisible(), c.visibleAfter);
    }
}

TEST(GameObject, ListenersHearEachEventOnceAndMayLeaveWhileHearing)
{
    EventLog log;
    RecordingListener first("A", log);
    RecordingListener second("B", log);
    GameObject object(nullptr, ObjectType::UNKNOWN, ObjectTrait::HIDEABLE);
    object.notifyActionListeners(&GameObjectActionListener::onSplit); // no set yet: nothing
    object.addActionListener(&first);
    object.addActionListener(&first);
    object.fireHidden(true);
    EXPECT_EQ(log, (EventLog{"A:hidden " + std::to_string(object.getId())}));

    // A listener that removes the others during the walk: those after it
    // (listeners are called in the order they were made) are not called
    // any more.
    struct Remover : RecordingListener {
        using RecordingListener::RecordingListener;
        GameObject* object = nullptr;
        std::vector<GameObjectActionListener*> victims;
        void onSplit(int id) override
        {
            RecordingListener::onSplit(id);
            for (GameObjectActionListener* victim : victims)
                object->removeActionListener(victim);
        }
    };
    Remover remover("R", log);
    RecordingListener third("C", log);
    remover.object = &object;
    remover.victims = {&first, &second, &third};
    // Added as C, B, R behind A, whereas they were made as A, B, R, C; a walk in order of adding
    // would let C hear the split.
    object.addActionListener(&third);
    object.addActionListener(&second);
    object.addActionListener(&remover);
    log.clear();
    object.fireSplit();
    const std::string id = std::to_string(object.getId());
    auto heard = [&](const std::string& name) {
        return std::find(log.begin(), log.end(), name + ":split " + id) != log.end();
    };
    EXPECT_TRUE(heard("R"));
    EXPECT_TRUE(heard("A")); // made before the remover
    EXPECT_TRUE(heard("B"));
    EXPECT_FALSE(heard("C")); // made after it
    EXPECT_FALSE(object.hasActionListener(&first));
}

TEST(GameObject, FireOperationsPutHookAndListenersInTheirOrder)
{
    EventLog log;
    RecordingListener listener("L", log);
    struct Hooks : GameObject {
        explicit Hooks(EventLog& l) : GameObject(nullptr, ObjectType::DRONE, 0), log(l) {}
        void onDestroy() override { log.push_back("hook destroy"); }
        void onStun(float) override { log.push_back("hook stun"); }
        void setEnabled(bool) override { log.push_back("hook enable"); }
        void onChildSpawned(int, bool) override { log.push_back("hook spawned"); }
        EventLog& log;
    } object(log);
    object.addActionListener(&listener);
    const std::string id = std::to_string(object.getId());
    object.fireDestroy();
    object.fireStun(1.0f);
    object.fireEnabled(false);
    object.fireSpawned(99, nullptr);
    // Destroying and stunning tell the listener before the hook runs; enabling and spawning run
    // the hook first. The spawn is reported with id 99 even though the child pointer is null.
    EXPECT_EQ(log, (EventLog{"L:destroyed " + id, "hook destroy", "L:stunned " + id, "hook stun", "hook enable",
                             "L:disabled " + id, "hook spawned", "L:spawned " + id + "->99"}));
}

TEST(GameObject, InterpolationLeavesNodesWithoutADynamicBodyAlone)
{
    b2World world(b2Vec2(0, 0));
    // A b2BodyDef describes a static body by default. It stands at (3, 4) and the node at (1, 1),
    // so a copied position would show.
    b2BodyDef def;
    def.position.Set(3, 4);
    b2Body* fixed = world.CreateBody(&def);
    cocos2d::Node* node = cocos2d::Node::create();
    node->setPosition(1, 1);
    interpolateNodeTransform(node, fixed, cocos2d::Vec2(0, 0), 0.5f, 10.0f);
    interpolateNodeTransform(node, nullptr, cocos2d::Vec2(0, 0), 0.5f, 10.0f);
    EXPECT_EQ(node->getPosition(), cocos2d::Vec2(1, 1));
    EXPECT_EQ(node->getRotation(), 0.0f);
    // Node::create returns an autoreleased node, and no frame loop runs here to drain the pool.
    cocos2d::AutoreleasePool::getCurrentPool()->clear();
}

} // namespace
