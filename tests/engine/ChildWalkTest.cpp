// Every walk over a node's children (the draw, a proxy's resize, the
// opacity cascade, the enter and exit calls, a partition's draw) goes on as
// it should when children leave (or leave and come back) while it runs:
// none is skipped or called twice, none is touched after it is gone, and
// reading the list meanwhile leaves the walked list as it is.

#include "EngineFixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Node.h"
#include "PartitionNode.h"
#include "ProxyNode.h"
#include "Scene.h"

using namespace cocos2d;

namespace {

// A child that notes one kind of call a walk makes on it, by its number,
// and acts once at the first such call.
class Walked : public Node {
public:
    enum class On { Draw, Resize, Opacity, Enter, Exit };

    Walked(std::vector<int>* log, int number, On on) : _log(log), _number(number), _on(on) {}

    std::function<void()> act;

    void draw(Renderer*, const AffineTransform&, uint32_t) override { note(On::Draw); }
    void setContentSize(const Size& size) override
    {
        Node::setContentSize(size);
        note(On::Resize);
    }
    void updateDisplayedOpacity(uint8_t parentOpacity) override
    {
        Node::updateDisplayedOpacity(parentOpacity);
        note(On::Opacity);
    }
    void onEnter() override
    {
        Node::onEnter();
        note(On::Enter);
    }
    void onExit() override
    {
        Node::onExit();
        note(On::Exit);
    }

private:
    void note(On what)
    {
        if (what != _on)
            return;
        _log->push_back(_number);
        if (act) {
            auto once = std::move(act);
            act = nullptr;
            once();
        }
    }

    std::vector<int>* _log;
    int _number;
    On _on;
};

enum class Container { Plain, Proxy, Partition };

struct WalkCase {
    const char* what;
    Container container;
    Walked::On on;
    int children;
    std::vector<int> goneBefore; // leave before the walk starts
    int actor;                   // the child that acts during the walk
    // What it does; `child(i)` is child i as it was added (gone ones too).
    std::function<void(Node* parent, const std::function<Node*(int)>& child)> act;
    std::vector<int> expected; // the children the walk reached, in order
    // Where set, a draw walks again (the next frame) and reaches these.
    std::vector<int> next = {};
};

// All the children but those listed, in order.
std::vector<int> allBut(int count, std::vector<int> gone)
{
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        if (std::find(gone.begin(), gone.end(), i) == gone.end())
            out.push_back(i);
    return out;
}

// The list as read lists only the parent's children, as many as it says.
bool listsItsChildren(Node* parent)
{
    const auto list = parent->getChildren();
    size_t count = 0;
    for (Node* child : list) {
        if (!child || child->getParent() != parent)
            return false;
        ++count;
    }
    return count == list.size();
}

// Takes child `i` out and adds it back `times` times, keeping it alive in
// between.
std::function<void(Node*, const std::function<Node*(int)>&)> removeAndAddBack(int i, int times = 1)
{
    return [i, times](Node* parent, const std::function<Node*(int)>& child) {
        Node* node = child(i);
        node->retain();
        for (int n = 0; n < times; ++n) {
            parent->removeChild(node, false);
            parent->addChild(node);
        }
        node->release();
    };
}

// Every other child from child 2 on leaves, then the list is read by index,
// forwards and backwards: it lists those left, and each read in order costs
// about one look at each place.
void readByIndexWithGaps(Node* parent, const std::function<Node*(int)>& child)
{
    const int count = int(parent->getChildrenCount());
    for (int i = 2; i < count; i += 2)
        parent->removeChild(child(i));
    std::vector<Node*> left = {child(0)};
    for (int i = 1; i < count; i += 2)
        left.push_back(child(i));
    const auto list = parent->getChildren();
    ASSERT_EQ(list.size(), left.size());
    const size_t places = size_t(count);
    // The indexed read, with every place it looks at counted.
    size_t looked = 0;
    const auto readCounted = [&list, &looked](size_t i) { return list.read(i, [&looked] { ++looked; }); };
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(readCounted(i), left[i]) << i;
    EXPECT_LE(looked, 2 * places) << "read forwards";
    looked = 0;
    for (size_t i = list.size(); i-- > 0;)
        EXPECT_EQ(readCounted(i), left[i]) << i;
    EXPECT_LE(looked, 2 * places) << "read backwards";
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i], left[i]) << i;
    EXPECT_EQ(list[list.size()], nullptr);
    // A child leaving before where the reading stands moves the later ones
    // down by one, and one coming back moves them up again.
    Node* back = left[5];
    back->retain();
    EXPECT_EQ(list[20], left[20]);
    parent->removeChild(back, false);
    EXPECT_EQ(list[20], left[21]);
    EXPECT_EQ(list.size(), left.size() - 1);
    parent->addChild(back);
    back->release();
    EXPECT_EQ(list[20], left[20]);
    EXPECT_EQ(list[5], back);
    EXPECT_EQ(list.size(), left.size());
}

} // namespace

class ChildWalkTest : public EngineFixture {};

TEST_F(ChildWalkTest, ChildrenLeavingDuringAnyWalkAreNeitherSkippedNorTouchedOnceGone)
{
    auto remove = [](int i) {
        return [i](Node* parent, const std::function<Node*(int)>& child) { parent->removeChild(child(i)); };
    };
    const WalkCase cases[] = {
        {"draw: one drawn already leaves and the list is read", Container::Plain, Walked::On::Draw, 5, {}, 2,
         [](Node* parent, const std::function<Node*(int)>& child) {
             parent->removeChild(child(0));
             EXPECT_EQ(parent->getChildren().size(), 4u);
             EXPECT_TRUE(listsItsChildren(parent));
         },
         allBut(5, {})},
        {"draw in a long list: one drawn already leaves and the list is read", Container::Plain, Walked::On::Draw, 40,
         {}, 10,
         [](Node* parent, const std::function<Node*(int)>& child) {
             parent->removeChild(child(5));
             EXPECT_EQ(parent->getChildren().size(), 39u);
         },
         allBut(40, {})},
        {"draw: the one drawing leaves, with the last hold on it", Container::Plain, Walked::On::Draw, 5, {}, 1,
         remove(1), allBut(5, {})},
        {"draw: one still to draw leaves", Container::Plain, Walked::On::Draw, 5, {}, 1, remove(3), allBut(5, {3})},
        {"draw: every child leaves", Container::Plain, Walked::On::Draw, 5, {}, 1,
         [](Node* parent, const std::function<Node*(int)>&) { parent->removeAllChildren(); }, {0, 1}},
        {"draw: a list read meanwhile passes over those that left since", Container::Plain, Walked::On::Draw, 40,
         {}, 10,
         [](Node* parent, const std::function<Node*(int)>& child) {
             parent->removeChild(child(5));
             const auto list = parent->getChildren();
             EXPECT_EQ(list.size(), 39u);
             Node* twentieth = list[19];
             EXPECT_EQ(twentieth, child(20));
             parent->removeChild(child(20));
             EXPECT_EQ(list.size(), 38u);
             EXPECT_EQ(std::find(list.begin(), list.end(), twentieth), list.end());
             EXPECT_EQ(list[19], child(21));
             EXPECT_EQ(list.at(37), child(39));
             // One that comes while it is read waits for the next read.
             Node* added = Node::create();
             parent->addChild(added);
             EXPECT_EQ(list.size(), 38u);
             EXPECT_EQ(parent->getChildren().size(), 39u);
             EXPECT_EQ(parent->getChildren().toVector().back(), added);
             EXPECT_TRUE(listsItsChildren(parent));
         },
         allBut(40, {20})},
        {"draw: one drawn already leaves and comes back", Container::Plain, Walked::On::Draw, 5, {}, 2,
         removeAndAddBack(0), allBut(5, {})},
        {"draw in a long list: one drawn already leaves and comes back", Container::Plain, Walked::On::Draw, 40, {},
         10, removeAndAddBack(5), allBut(40, {})},
        {"draw: the one drawing leaves and comes back", Container::Plain, Walked::On::Draw, 5, {}, 1,
         removeAndAddBack(1), allBut(5, {})},
        {"draw: one still to draw leaves and comes back: drawn once, in its place, then at its new one", Container::Plain,
         Walked::On::Draw, 5, {}, 1, removeAndAddBack(3), allBut(5, {}), {0, 1, 2, 4, 3}},
        {"draw in a long list: one still to draw leaves and comes back: drawn once, in its place", Container::Plain,
         Walked::On::Draw, 40, {}, 10, removeAndAddBack(20), allBut(40, {})},
        {"draw: one still to draw moves three times: drawn once", Container::Plain, Walked::On::Draw, 5, {}, 1,
         removeAndAddBack(3, 3), allBut(5, {}), {0, 1, 2, 4, 3}},
        {"draw: one drawn already moves three times: not drawn again", Container::Plain, Walked::On::Draw, 5, {}, 2,
         removeAndAddBack(0, 3), allBut(5, {}), {1, 2, 3, 4, 0}},
        {"draw: a list read by index with gaps, in order: each place read about once", Container::Plain,
         Walked::On::Draw, 400, {}, 0, readByIndexWithGaps,
         [] {
             std::vector<int> drawn = {0};
             for (int i = 1; i < 400; i += 2)
                 drawn.push_back(i);
             return drawn;
         }()},
        {"enter: one entered already leaves and comes back", Container::Plain, Walked::On::Enter, 5, {}, 2,
         removeAndAddBack(0), allBut(5, {})},
        {"enter: one still to enter leaves and comes back: entered once, in its place", Container::Plain,
         Walked::On::Enter, 5, {}, 1, removeAndAddBack(3), allBut(5, {})},
        {"proxy resize: a long list with a gap", Container::Proxy, Walked::On::Resize, 40, {5}, -1, nullptr,
         allBut(40, {5})},
        {"proxy resize: a child's resize takes a later one", Container::Proxy, Walked::On::Resize, 5, {}, 1, remove(3),
         allBut(5, {3})},
        {"opacity cascade: a child's update takes a later one", Container::Plain, Walked::On::Opacity, 5, {}, 1,
         remove(3), allBut(5, {3})},
        {"exit: a child's exit takes a later one", Container::Plain, Walked::On::Exit, 5, {}, 1, remove(3),
         allBut(5, {3})},
        {"partition draw: one still to draw leaves", Container::Partition, Walked::On::Draw, 5, {}, 1, remove(3),
         allBut(5, {3})},
        {"partition draw: every child leaves", Container::Partition, Walked::On::Draw, 5, {}, 1,
         [](Node* parent, const std::function<Node*(int)>&) { parent->removeAllChildren(); }, {0, 1}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.what);
        Scene* scene = Scene::create();
        runScene(scene);
        Node* parent = nullptr;
        switch (c.container) {
        case Container::Plain: parent = Node::create(); break;
        case Container::Proxy: parent = ProxyNode::create(); break;
        case Container::Partition:
            parent = PartitionNode::create(Rect(0, 0, 160, 120), Size(40, 40), Size::ZERO);
            break;
        }
        ASSERT_NE(parent, nullptr);
        parent->setCascadeOpacityEnabled(c.on == Walked::On::Opacity);
        if (c.on != Walked::On::Enter)
            scene->addChild(parent);

        std::vector<int> log;
        std::vector<Node*> children;
        for (int i = 0; i < c.children; ++i) {
            auto* child = new Walked(&log, i, c.on);
            child->setContentSize(Size(4, 4));
            child->setPosition(Vec2(10.0f + float(i % 10) * 12.0f, 10.0f + float(i / 10) * 12.0f));
            parent->addChild(child);
            child->release(); // the parent holds the only reference
            children.push_back(child);
        }
        for (int i : c.goneBefore)
            parent->removeChild(children[size_t(i)]);
        if (c.actor >= 0) {
            auto child = [&children](int i) { return children[size_t(i)]; };
            static_cast<Walked*>(children[size_t(c.actor)])->act = [&c, parent, child] { c.act(parent, child); };
        }
        parent->retain();
        log.clear(); // adding them made calls too
        switch (c.on) {
        case Walked::On::Draw: parent->visit(director()->getRenderer(), AffineTransform::IDENTITY, 0); break;
        case Walked::On::Resize: parent->setContentSize(Size(30, 20)); break;
        case Walked::On::Opacity: parent->setOpacity(100); break;
        case Walked::On::Enter: scene->addChild(parent); break;
        case Walked::On::Exit: parent->removeFromParent(); break;
        }
        EXPECT_EQ(log, c.expected);
        if (!c.next.empty()) {
            log.clear();
            parent->visit(director()->getRenderer(), AffineTransform::IDENTITY, 0);
            EXPECT_EQ(log, c.next) << "the next frame";
        }
        EXPECT_TRUE(listsItsChildren(parent));
        EXPECT_EQ(parent->getChildren().size(), parent->getChildrenCount());
        if (c.on == Walked::On::Enter) {
            for (Node* child : parent->getChildren())
                EXPECT_TRUE(child->isRunning());
        }
        parent->release();
        runScene(Scene::create());
    }
}

// A list of children read in a loop keeps the node and every child it
// lists alive until it is gone, whatever the loop takes away: nothing it
// handed out is gone under the loop. Once the list is gone, they go.
TEST_F(ChildWalkTest, AListReadInALoopKeepsItsNodeAndChildrenAliveWhateverTheLoopRemoves)
{
    Scene* scene = Scene::create();
    runScene(scene);
    for (int count : {5, 40}) {
        SCOPED_TRACE(count);
        Node* parent = Node::create();
        scene->addChild(parent);
        std::vector<int> destroyed;
        struct Counted : Node {
            std::vector<int>* destroyed = nullptr;
            ~Counted() override { destroyed->push_back(getTag()); }
        };
        for (int i = 0; i < count; ++i) {
            auto* child = new Counted();
            child->destroyed = &destroyed;
            parent->addChild(child, 0, i);
            child->release(); // the parent holds the only reference
        }
        {
            int seen = 0;
            const auto list = parent->getChildren();
            for (Node* child : list) {
                child->removeFromParent(); // the last hold on it, but the list's
                EXPECT_EQ(child->getTag(), seen++);
                if (seen == 1)
                    parent->removeFromParent(); // the last hold on the parent too
                Node* last = list[list.size() - 1];
                if (last) {
                    parent->removeChild(last); // one still to come, by index
                    EXPECT_EQ(last->getTag(), count - seen);
                }
            }
            EXPECT_EQ(seen, (count + 1) / 2);
            EXPECT_TRUE(destroyed.empty());
        }
        EXPECT_EQ(destroyed.size(), size_t(count));
    }
}
