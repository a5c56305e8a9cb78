/*
 * Exercises scene graph nodes: where transforms put points, how child lists order and shrink, how
 * opacity and colour pass down, and when enter, exit, cleanup and update run. The first groups
 * build bare nodes without a scene and empty the autorelease pool themselves, so nodes stay valid
 * until the end of a test or a loop round. The life cycle tests need a running scene, so they take
 * the engine fixture, step frames with advance() and mostly compare a log written by the probes.
 */
#include "EngineFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Node.h"
#include "Scheduler.h"

using namespace cocos2d;

namespace {

// Rows are filled by position, so a field added or moved here shifts the values in the whole
// table.
struct TransformCase {
    const char* name;
    Vec2 position;
    float rotation;
    float scaleX, scaleY;
    Vec2 anchor;
    Size size;
    bool ignoreAnchor;
    Vec2 local;    // a point in the node's space
    Vec2 expected; // where it lands in the parent's space
};

} // namespace

TEST(NodeTransform, PlacesPointsInTheParentsSpace)
{
    // The anchor point lands on the position, and the offset from it is scaled or turned. In
    // "anchor with scale" the anchor lies at (10, 5), so local (0, 0) is (-10, -5) from it,
    // doubled to (-20, -10), giving (80, 40). In "anchor with rotation" local (20, 5) is (10, 0)
    // from the anchor and turns clockwise to (0, -10).
    const TransformCase cases[] = {
        {"plain translation", {10, 20}, 0, 1, 1, {0, 0}, {0, 0}, false, {1, 2}, {11, 22}},
        {"rotation is clockwise", {0, 0}, 90, 1, 1, {0, 0}, {0, 0}, false, {1, 0}, {0, -1}},
        {"scale per axis", {5, 5}, 0, 2, 3, {0, 0}, {0, 0}, false, {1, 1}, {7, 8}},
        {"negative scale mirrors", {0, 0}, 0, -1, 1, {0, 0}, {0, 0}, false, {4, 1}, {-4, 1}},
        {"anchor centres content", {100, 50}, 0, 1, 1, {0.5f, 0.5f}, {20, 10}, false, {10, 5}, {100, 50}},
        {"anchor with scale", {100, 50}, 0, 2, 2, {0.5f, 0.5f}, {20, 10}, false, {0, 0}, {80, 40}},
        {"anchor with rotation", {0, 0}, 90, 1, 1, {0.5f, 0.5f}, {20, 10}, false, {20, 5}, {0, -10}},
        {"ignored anchor keeps the corner at the position", {30, 40}, 0, 1, 1, {0.5f, 0.5f}, {20, 10}, true,
         {0, 0}, {30, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = Node::create();
        node->setPosition(c.position);
        node->setRotation(c.rotation);
        node->setScale(c.scaleX, c.scaleY);
        node->setAnchorPoint(c.anchor);
        node->setContentSize(c.size);
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        Vec2 p = node->getNodeToParentTransform().apply(c.local);
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
        // The inverse must lead back to the local point, so a row can't use a zero scale.
        Vec2 back = node->getParentToNodeTransform().apply(p);
        EXPECT_NEAR(back.x, c.local.x, 1e-4f);
        EXPECT_NEAR(back.y, c.local.y, 1e-4f);
    }
    // The nodes are autoreleased and no frame loop runs here to drain the pool.
    AutoreleasePool::getCurrentPool()->clear();
}

TEST(NodeTransform, HierarchyAndAdditionalTransformCompose)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setPosition(100, 0);
    parent->setScale(2.0f);
    child->setPosition(10, 10);
    child->setRotation(180);
    // The half turn sends (1, 0) to (-1, 0), the child's position makes that (9, 10), and the
    // parent's scale of 2 and offset of 100 give (118, 20).
    EXPECT_TRUE(child->convertToWorldSpace(Vec2(1, 0)).fuzzyEquals(Vec2(118, 20), 1e-4f));
    EXPECT_TRUE(child->convertToNodeSpace(Vec2(118, 20)).fuzzyEquals(Vec2(1, 0), 1e-4f));

    // The additional transform acts in the parent's space after the node's own.
    child->setAdditionalTransform(AffineTransform::translation(0, 5));
    // The 5 is added before the parent's scale of 2, so the world y rises by 10.
    EXPECT_TRUE(child->convertToWorldSpace(Vec2(1, 0)).fuzzyEquals(Vec2(118, 30), 1e-4f));
    child->clearAdditionalTransform();
    EXPECT_TRUE(child->convertToWorldSpace(Vec2(1, 0)).fuzzyEquals(Vec2(118, 20), 1e-4f));

    // Skew: x leans by tan(skewX) per unit of y.
    Node* skewed = Node::create();
    skewed->setSkewX(45);
    EXPECT_TRUE(skewed->getNodeToParentTransform().apply(Vec2(0, 2)).fuzzyEquals(Vec2(2, 2), 1e-4f));
    AutoreleasePool::getCurrentPool()->clear();
}

TEST(NodeHierarchy, ChildrenSortByZKeepingInsertionOrder)
{
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    parent->addChild(a, 1, 11);
    parent->addChild(b, -1, 12);
    parent->addChild(c, 1, 13);
    parent->addChild(d, 0, 14);
    parent->sortAllChildren();
    // The z values are a 1, b -1, c 1 and d 0; a and c tie, and a arrived first.
    std::vector<Node*> expected{b, d, a, c};
    EXPECT_EQ(parent->getChildren().toVector(), expected);
    EXPECT_EQ(parent->getChildByTag(13), c);
    EXPECT_EQ(c->getParent(), parent);

    // Re-setting a z moves the node behind the others of that z.
    a->setLocalZOrder(1);
    parent->sortAllChildren();
    EXPECT_EQ(parent->getChildren().toVector(), expected);
    // Now a shares z 0 with d and follows it, while c is alone at z 1, so the expected list reads
    // the same as before.
    a->setLocalZOrder(0);
    parent->sortAllChildren();
    expected = {b, d, a, c};
    EXPECT_EQ(parent->getChildren().toVector(), expected);

    // The autorelease pool still holds d, so it can be read after its parent lets go.
    parent->removeChildByTag(14);
    EXPECT_EQ(d->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 3u);
    // A node with a parent can't be added elsewhere.
    Node* other = Node::create();
    other->addChild(a);
    EXPECT_EQ(a->getParent(), parent);
    EXPECT_EQ(other->getChildrenCount(), 0u);
    AutoreleasePool::getCurrentPool()->clear();
}

namespace {
// What a parent's child list must read: the order children came in until
// a sort, then drawing order (z, then arrival), with the same steps
// applied to a plain list.
struct ChildListModel {
    std::vector<Node*> list;
    void add(Node* parent, Node* child, int z)
    {
        parent->addChild(child, z);
        list.push_back(child);
    }
    void remove(Node* parent, Node* child)
    {
        parent->removeChild(child);
        // The child must be in the list: erasing end() is undefined, so callers may remove only
        // current children.
        list.erase(std::find(list.begin(), list.end(), child));
    }
    void sort(Node* parent)
    {
        parent->sortAllChildren();
        // The sort has to be stable: add() appends, so equal z values then stay in order of
        // arrival.
        std::stable_sort(list.begin(), list.end(),
                         [](Node* a, Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    }
};
} // namespace

TEST(NodeHierarchy, ChildrenLeaveInAnyOrderAndTheRestKeepTheirOrder)
{
    // Short lists close up at once, long ones leave gaps that are closed
    // when the list is next read: both read the same.
    for (int count : {6, 40, 300}) {
        SCOPED_TRACE(count);
        Node* parent = Node::create();
        ChildListModel model;
        std::vector<Node*> nodes;
        for (int i = 0; i < count; ++i) {
            nodes.push_back(Node::create());
            nodes.back()->setTag(i + 1);
            // z cycles through -1, 0 and 1, so drawing order differs from insertion order: six
            // children added as 0 1 2 3 4 5 would sort to 0 3 1 4 2 5.
            model.add(parent, nodes.back(), i % 3 - 1);
        }
        auto check = [&](const char* step) {
            SCOPED_TRACE(step);
            // The count is compared before getChildren() is read, so it has to be right even while
            // the list may still hold gaps.
            EXPECT_EQ(parent->getChildrenCount(), model.list.size());
            EXPECT_EQ(parent->getChildren().toVector(), model.list);
            // Nodes that have left are checked too: they must have no parent and no longer be
            // found by tag. The pool keeps them alive for this.
            for (Node* node : nodes) {
                const bool listed = std::count(model.list.begin(), model.list.end(), node) == 1;
                EXPECT_EQ(node->getParent(), listed ? parent : nullptr);
                EXPECT_EQ(parent->getChildByTag(node->getTag()), listed ? node : nullptr);
            }
        };
        // Every third child, then the first and the last, before any sort.
        for (int i = 1; i < count; i += 3)
            model.remove(parent, nodes[i]);
        model.remove(parent, nodes.front());
        // The loop above took indices 1, 4, 7 and so on. The last index is 5, 39 or 299, none of
        // which is in that series, so the node is still there to remove.
        model.remove(parent, nodes.back());
        check("removed before sorting");
        model.sort(parent);
        check("sorted");
        // Children that left come back at the top of their z; more leave
        // from the middle of the sorted list; one is moved to another z.
        for (int i = 1; i < count; i += 6)
            model.add(parent, nodes[i], 0);
        // Indices 2, 5, 8 and so on are still listed here, as the last node, removed earlier, lies
        // beyond count / 2. With six children only node 2 goes, which leaves 3 and 1.
        for (int i = 2; i < count / 2; i += 3)
            model.remove(parent, nodes[i]);
        check("changed after sorting");
        model.sort(parent);
        check("sorted again");
        // With six children the list is now 3, 1, so node 1 is picked. A z of -5 is below all the
        // others in use, which makes the front its one right place.
        Node* moved = model.list[model.list.size() / 2];
        moved->setLocalZOrder(-5);
        model.sort(parent);
        check("one moved to the front");
        EXPECT_EQ(parent->getChildren().front(), moved);
        // Everything leaves; the list is empty and takes children again.
        parent->removeAllChildren();
        model.list.clear();
        check("all removed");
        // Added in the reverse of drawing order, so the sort has to swap them: node 2 at z 1 comes
        // before node 3 at z 2.
        model.add(parent, nodes[3], 2);
        model.add(parent, nodes[2], 1);
        model.sort(parent);
        check("refilled");
        AutoreleasePool::getCurrentPool()->clear();
    }
}

namespace {
// Draws itself into a list and runs a hook when drawn.
struct DrawProbe : Node {
    // Owned by the test and shared by the whole tree; it must be set before the visit, as draw()
    // uses it unchecked.
    std::vector<std::string>* drawn = nullptr;
    std::string name;
    std::function<void()> onDraw;
    void draw(Renderer*, const AffineTransform&, uint32_t) override
    {
        // Recorded before the hook runs, so a child that removes itself is still listed.
        drawn->push_back(name);
        if (onDraw)
            onDraw();
    }
};
} // namespace

TEST(NodeHierarchy, ChildrenLeavingWhileTheirSiblingsAreDrawnNeitherSkipNorRepeatOne)
{
    struct Case {
        const char* what;
        std::vector<int> z;  // of children a, b, c, ...
        // An index into z, as are the entries of removed: 0 is a, 1 is b.
        int remover;         // the child whose drawing removes ...
        std::vector<int> removed;
        std::vector<std::string> expected;
    };
    // In the first row c removes a, which moves d into c's old place; a loop going by index alone
    // would step on to e and miss d. In the last row b removes c, d and a, so neither c nor d is
    // drawn and the parent follows b.
    const Case cases[] = {
        {"one already drawn leaves", {0, 0, 0, 0, 0}, 2, {0}, {"parent", "a", "b", "c", "d", "e"}},
        {"one not drawn yet leaves", {0, 0, 0, 0, 0}, 1, {3}, {"parent", "a", "b", "c", "e"}},
        {"the one drawing leaves", {0, 0, 0, 0}, 1, {1}, {"parent", "a", "b", "c", "d"}},
        {"below the parent, the rest leave", {-1, -1, -1, 1}, 1, {2, 3, 0}, {"a", "b", "parent"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> drawn;
        auto* parent = new DrawProbe();
        parent->autorelease();
        parent->drawn = &drawn;
        parent->name = "parent";
        std::vector<DrawProbe*> children;
        for (size_t i = 0; i < c.z.size(); ++i) {
            auto* child = new DrawProbe();
            // The pool's reference keeps a child alive when it is removed during its own draw,
            // while its hook is still running.
            child->autorelease();
            child->drawn = &drawn;
            child->name = std::string(1, char('a' + i));
            parent->addChild(child, c.z[i]);
            children.push_back(child);
        }
        // Captures by reference are enough because the hook runs inside the visit below, while
        // children and c still exist.
        children[size_t(c.remover)]->onDraw = [&] {
            for (int r : c.removed)
                parent->removeChild(children[size_t(r)]);
        };
        // The parent draws between its children below zero and the others.
        parent->visit(nullptr, AffineTransform::IDENTITY, 0);
        EXPECT_EQ(drawn, c.expected);
        EXPECT_EQ(parent->getChildrenCount(), c.z.size() - c.removed.size());
        AutoreleasePool::getCurrentPool()->clear();
    }
}

TEST(NodeAppearance, OpacityAndColourCascadeOnlyWhenEnabled)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(200);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    parent->setCascadeOpacityEnabled(true);
    // 25600 / 255 is cut to 100 by the integer division.
    EXPECT_EQ(child->getDisplayedOpacity(), 200 * 128 / 255);
    Node* late = Node::create();
    parent->addChild(late); // joins the cascade
    // A new node is fully opaque, so it shows 255 * 128 / 255 = 128 without the parent's opacity
    // being set again.
    EXPECT_EQ(late->getDisplayedOpacity(), 128);
    parent->setCascadeOpacityEnabled(false);
    // The child's own 200 is kept apart from the displayed value, so it returns when the cascade
    // ends.
    EXPECT_EQ(child->getDisplayedOpacity(), 200);

    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 0, 128));
    child->setColor(Color3B(255, 255, 255));
    // White times the parent's colour is the parent's colour. The child's colour is set last here,
    // so a change on the child must be combined as well.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
    AutoreleasePool::getCurrentPool()->clear();
}

class NodeLifeCycleTest : public EngineFixture {
protected:
    std::vector<std::string> log; // outlives the scenes, which log until teardown
};

namespace {
// Writes its life cycle calls to a shared log as "name event". The enter, exit and cleanup hooks
// log before calling the base class, which passes the call on to the children, so a parent's line
// comes before its child's.
struct Probe : Node {
    std::vector<std::string>* log = nullptr;
    std::string name;
    static Probe* make(std::vector<std::string>* log, const std::string& name)
    {
        Probe* p = new Probe();
        p->log = log;
        p->name = name;
        p->autorelease();
        return p;
    }
    void onEnter() override { log->push_back(name + " enter"); Node::onEnter(); }
    void onExit() override { log->push_back(name + " exit"); Node::onExit(); }
    void cleanup() override { log->push_back(name + " cleanup"); Node::cleanup(); }
    void update(float) override { log->push_back(name + " update"); }
};
} // namespace

TEST_F(NodeLifeCycleTest, RemovalCleansUpOnlyWhenAskedAndRecursively)
{
    Scene* scene = Scene::create();
    runScene(scene);
    Probe* parent = Probe::make(&log, "parent");
    Probe* child = Probe::make(&log, "child");
    parent->addChild(child);
    scene->addChild(parent);
    // The child was attached before its parent joined the running scene, so one addChild enters
    // both.
    EXPECT_EQ(log, (std::vector<std::string>{"parent enter", "child enter"}));
    EXPECT_TRUE(parent->isRunning());

    log.clear();
    // Keeps the parent alive while it belongs to no scene.
    parent->retain();
    // Without cleanup the nodes merely stop running, and the same tree can be added again below.
    scene->removeChild(parent, false);
    EXPECT_EQ(log, (std::vector<std::string>{"parent exit", "child exit"}));
    EXPECT_FALSE(child->isRunning());

    log.clear();
    scene->addChild(parent);
    parent->release();
    child->scheduleUpdate();
    advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"parent enter", "child enter", "child update"}));

    log.clear();
    // This may free both nodes, so only the log is read afterwards.
    parent->removeFromParentAndCleanup(true);
    // The exit pass covers the whole tree before the cleanup pass begins.
    EXPECT_EQ(log, (std::vector<std::string>{"parent exit", "child exit", "parent cleanup", "child cleanup"}));
}

TEST_F(NodeLifeCycleTest, ANodeThatIsNotRunningKeepsItsUpdatesPaused)
{
    Scene* scene = Scene::create();
    runScene(scene);
    Probe* probe = Probe::make(&log, "p");
    probe->retain(); // outlives the frames before it joins the scene
    probe->scheduleUpdate(); // not running yet: paused
    advance(2);
    EXPECT_TRUE(log.empty());
    scene->addChild(probe);
    probe->release();
    // Drops the "p enter" line, so that the next comparison sees updates alone.
    log.clear();
    advance(1);
    // One frame gives one update: the two frames spent paused are not made up for.
    EXPECT_EQ(log, (std::vector<std::string>{"p update"}));
    // pause() touches only this node's own updates.
    probe->pause();
    log.clear();
    advance(1);
    EXPECT_TRUE(log.empty());
    // The update scheduled at the start picks up again without another scheduleUpdate().
    probe->resume();
    advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"p update"}));
}

namespace {
// Starts its update from resume(), as the in-game scene does, after the
// base class has resumed.
struct ResumingNode : Node {
    int updates = 0;
    void resume() override
    {
        Node::resume();
        scheduleUpdate();
    }
    void update(float) override { ++updates; }
};
} // namespace

TEST_F(NodeLifeCycleTest, WhatResumeSchedulesOnEnterRuns)
{
    Scene* scene = Scene::create();
    runScene(scene);
    auto* node = new ResumingNode();
    node->autorelease();
    // Entering the running scene is what calls resume(); the test never calls it directly.
    scene->addChild(node);
    advance(2);
    // Two frames must give exactly two updates: none lost to a pause left in force, none doubled
    // by scheduling on top of the base class's resume.
    EXPECT_EQ(node->updates, 2);
}
