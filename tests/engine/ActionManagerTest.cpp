// The action manager: actions and nodes added, removed and freed while it
// updates; pause and resume; tags.
#include "ActionFixture.h"

#include "ActionInstant.h"
#include "ActionInterval.h"
#include "ActionManager.h"
#include "Node.h"

using namespace cocos2d;

namespace {

// A node that tells when it is freed.
class ProbeNode : public Node {
public:
    // Both pointers are optional, and the destructor writes only through those a test has set.
    // What they point to must outlive the node, which may be freed as late as the fixture's
    // TearDown.
    bool* freed = nullptr;
    int* freedCount = nullptr;
    ~ProbeNode() override
    {
        if (freed)
            *freed = true;
        if (freedCount)
            ++*freedCount;
    }
};

class ActionManagerTest : public ActionFixture {};

// The fade lasts 0.5 s and gets two updates of 0.25 s, both exact in binary, so the second lands
// on the end itself. The action has to go in that same update, not in the one after.
TEST_F(ActionManagerTest, FinishedActionIsRemovedAfterItsLastUpdate)
{
    Node* node = makeNode();
    auto* fade = FadeTo::create(0.5f, 0);
    manager->addAction(fade, node, false);
    manager->update(0.25f);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1u);
    manager->update(0.25f);
    EXPECT_EQ(node->getOpacity(), 0);
    // The manager has already dropped the fade here. Reading it still works because the fixture's
    // pool, not drained in this test, holds a reference.
    EXPECT_TRUE(fade->isDone());
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0u);
}

TEST_F(ActionManagerTest, NodeRemovedByItsOwnActionIsFreedAfterTheStep)
{
    Node* parent = makeNode();
    // Draining the pool below would take the parent's only reference, so the test holds its own
    // until the end.
    parent->retain();
    bool freed = false;
    auto* child = makeNode<ProbeNode>();
    child->freed = &freed;
    parent->addChild(child);
    int after = 0;
    // One update of 0.2 s passes the 0.1 s delay, so the removal and the callback after it run in
    // the same step. The counter ends at 1 only if the callback ran once and was given the child;
    // any other node would add 100.
    manager->addAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                        CallFuncN::create([&](Node* n) { after += n == child ? 1 : 100; })),
                       child, false);
    // This fade would run for a full second. The removal has to stop it too, or it would go on
    // holding the child and the node would not be freed in this update.
    manager->addAction(FadeOut::create(1.0f), child, false);
    drainPool();
    ASSERT_FALSE(freed);

    manager->update(0.2f);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_TRUE(freed); // the cleanup stopped every action, so nothing holds it
    EXPECT_EQ(after, 1); // the rest of its sequence ran on a live node
    manager->update(0.2f);
    parent->release();
}

TEST_F(ActionManagerTest, ManagerKeepsAnOtherwiseUnownedNodeAliveUntilItsActionEnds)
{
    bool freed = false;
    auto* node = makeNode<ProbeNode>();
    node->freed = &freed;
    manager->addAction(MoveBy::create(0.5f, Vec2(1, 1)), node, false);
    // With the pool drained, the running move is all that keeps the node alive: 0.3 s is short of
    // its 0.5 s, 0.6 s is past it.
    drainPool();
    EXPECT_FALSE(freed);
    manager->update(0.3f);
    EXPECT_FALSE(freed);
    manager->update(0.3f);
    EXPECT_TRUE(freed);
}

TEST_F(ActionManagerTest, CallbackThatStopsAndRestartsItsNodeActions)
{
    Node* node = makeNode();
    int ticks = 0;
    auto* restart = CallFuncN::create([&](Node* n) {
        // This stops the very sequence the callback is running in, so the manager must keep that
        // sequence alive until its step returns, and must accept a new action for the same node
        // meanwhile.
        n->stopAllActions();
        manager->addAction(MoveBy::create(1.0f, Vec2(10, 0)), n, false);
    });
    manager->addAction(Sequence::create(DelayTime::create(0.1f), restart), node, false);
    manager->addAction(RepeatForever::create(Sequence::create(CallFunc::create([&] { ++ticks; }))), node, false);

    manager->update(0.1f);
    // The repeat was stopped before its turn; the new move waits for the next update.
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1u);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    // Half of the one-second move of 10 gives 5. Had the earlier 0.1 s been counted for it as
    // well, it would stand at 6.
    manager->update(0.5f);
    EXPECT_NEAR(node->getPositionX(), 5.0f, 1e-5f);
}

TEST_F(ActionManagerTest, ActionsOfOtherNodesRemovedOrFreedDuringAnUpdate)
{
    Node* a = makeNode();
    bool freedB = false;
    auto* b = makeNode<ProbeNode>();
    b->freed = &freedB;
    Node* c = makeNode();
    int cSteps = 0;
    // a's callback stops every action of b and c; b has no other owner.
    manager->addAction(CallFunc::create([&] {
        // The actions are b's last owners once the pool is drained, so this call ends its life
        // while the manager is walking its targets. After the update the test reads only the flag
        // and the counter, never the node pointers.
        b->stopAllActions();
        manager->removeAllActionsFromTarget(c);
    }), a, false);
    manager->addAction(RepeatForever::create(RotateBy::create(1.0f, 90.0f)), b, false);
    manager->addAction(RepeatForever::create(Sequence::create(CallFunc::create([&] { ++cSteps; }))), c, false);
    drainPool();

    manager->update(0.1f);
    EXPECT_TRUE(freedB);
    EXPECT_EQ(cSteps, 0);
    manager->update(0.1f);
    EXPECT_EQ(cSteps, 0);
}

TEST_F(ActionManagerTest, RemovingEverythingFromInsideAnUpdate)
{
    Node* node = makeNode();
    Node* other = makeNode();
    // The callback comes first, so both a later action of the same node and the action of another
    // node must lose their turn in this update. The pool is left undrained to keep both nodes
    // readable afterwards.
    manager->addAction(CallFunc::create([&] { manager->removeAllActions(); }), node, false);
    manager->addAction(MoveBy::create(1.0f, Vec2(1, 0)), node, false);
    manager->addAction(MoveBy::create(1.0f, Vec2(1, 0)), other, false);
    manager->update(0.5f);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    EXPECT_EQ(other->getPositionX(), 0.0f);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0u);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(other), 0u);
}

TEST_F(ActionManagerTest, PausedTargetsDoNotAdvance)
{
    Node* node = makeNode();
    manager->addAction(MoveBy::create(1.0f, Vec2(10, 0)), node, true);
    manager->update(0.5f);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    manager->resumeTarget(node);
    manager->update(0.5f);
    EXPECT_NEAR(node->getPositionX(), 5.0f, 1e-5f);
    manager->pauseTarget(node);
    // Time spent paused must not be made up on resuming: the move stays at 5, and only the last
    // 0.5 s takes it to 10.
    manager->update(0.25f);
    EXPECT_NEAR(node->getPositionX(), 5.0f, 1e-5f);
    manager->resumeTarget(node);
    manager->update(0.5f);
    EXPECT_EQ(node->getPositionX(), 10.0f);
}

TEST_F(ActionManagerTest, TagsFindAndStopActions)
{
    Node* node = makeNode();
    auto* slow = DelayTime::create(10.0f);
    slow->setTag(8754514);
    auto* twin = DelayTime::create(10.0f);
    twin->setTag(8754514);
    auto* other = DelayTime::create(10.0f);
    other->setTag(3);
    manager->addAction(slow, node, false);
    manager->addAction(twin, node, false);
    manager->addAction(other, node, false);
    manager->addAction(slow, node, false); // already running: ignored
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 3u);
    EXPECT_EQ(manager->getActionByTag(8754514, node), slow);

    // Only the first match goes, which is the one added first, so the twin is found next.
    manager->removeActionByTag(8754514, node);
    EXPECT_EQ(manager->getActionByTag(8754514, node), twin);
    // Added again so that two actions carry the tag when all of them are removed; the action with
    // tag 3 must survive that.
    manager->addAction(slow, node, false);
    manager->removeAllActionsByTag(8754514, node);
    EXPECT_EQ(manager->getActionByTag(8754514, node), nullptr);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1u);
    manager->removeAction(other);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0u);
    EXPECT_EQ(manager->getActionByTag(3, node), nullptr);
}

TEST_F(ActionManagerTest, ManyTargetsComeAndGo)
{
    // Thousands of short actions on nodes nobody else owns: all end and
    // every node is freed.
    constexpr int kNodes = 3000;
    int freedCount = 0;
    for (int i = 0; i < kNodes; ++i) {
        auto* node = makeNode<ProbeNode>();
        node->freedCount = &freedCount;
        // Delays run from 0 to 0.06 s, so the longest sequence takes 0.11 s. The ten frames below
        // make about 0.167 s, enough for all of them, and the different lengths make targets leave
        // in different frames.
        manager->addAction(Sequence::create(DelayTime::create(0.01f * (i % 7)), FadeOut::create(0.05f)), node,
                           false);
    }
    drainPool();
    EXPECT_EQ(freedCount, 0);
    for (int frame = 0; frame < 10; ++frame)
        manager->update(1.0f / 60);
    EXPECT_EQ(freedCount, kNodes);
}

} // namespace
