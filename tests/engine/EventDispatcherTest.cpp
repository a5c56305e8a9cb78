// Who hears an event, in which order, and what callbacks may do to the
// listener lists while an event is on its way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Director.h"
#include "EventDispatcher.h"
#include "EventKeyboard.h"
#include "EventListenerKeyboard.h"
#include "EventListenerTouch.h"
#include "EventTouch.h"
#include "Node.h"
#include "Scene.h"
#include "Touch.h"
#include "Transition.h"

using namespace cocos2d;

namespace {

// The listeners write their names into `heard`, and press() sends one key press and returns who
// heard it, in order. The dispatcher is the director's own, so scene changes and transitions act
// on it as they do in a game. Time passes only through the tests' calls to mainLoop().
class EventDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        director = Director::getInstance();
        dispatcher = director->getEventDispatcher();
        scene = Scene::create();
        director->runWithScene(scene);
        director->mainLoop(0.0f); // the scene enters
        ASSERT_TRUE(scene->isRunning());
    }

    // The director is a singleton, so a scene left in it would reach into the next test.
    void TearDown() override { director->purge(); }

    Node* addNode(Node* parent, int z, const std::string& name)
    {
        Node* node = Node::create();
        node->setName(name);
        parent->addChild(node, z);
        return node;
    }

    // A keyboard listener that writes its name into `heard`.
    EventListenerKeyboard* recorder(const std::string& name, bool stop = false)
    {
        auto* listener = EventListenerKeyboard::create();
        // The name and the stop flag are copied into the callback, while `heard` is reached
        // through the fixture.
        listener->onKeyPressed = [this, name, stop](EventKeyboard::KeyCode, Event* event) {
            heard.push_back(name);
            if (stop)
                event->stopPropagation();
        };
        return listener;
    }

    // The listener takes the node's name as it is now, so the name has to be set before this call.
    void listenOn(Node* node, bool stop = false)
    {
        dispatcher->addEventListenerWithSceneGraphPriority(recorder(node->getName(), stop), node);
    }

    std::vector<std::string> press()
    {
        heard.clear();
        // The event can live on the stack because dispatchEvent() calls the listeners before it
        // returns.
        EventKeyboard event(EventKeyboard::KeyCode::KEY_SPACE, true);
        dispatcher->dispatchEvent(&event);
        return heard;
    }

    Director* director = nullptr;
    EventDispatcher* dispatcher = nullptr;
    Scene* scene = nullptr;
    std::vector<std::string> heard;
};

using Names = std::vector<std::string>;

TEST_F(EventDispatcherTest, TopmostNodeFirstWithFixedPrioritiesAround)
{
    // Drawn, bottom to top: below (z -1 under a), a, b, overB (z 2 in b), e
    // (same z as b, added later), then the scene's own child at z 5.
    Node* a = addNode(scene, 0, "a");
    Node* b = addNode(scene, 1, "b");
    Node* e = addNode(scene, 1, "e");
    Node* below = addNode(a, -1, "below");
    Node* overB = addNode(b, 2, "overB");
    Node* top = addNode(scene, 5, "top");
    for (Node* node : {e, a, top, below, b, overB}) // order of adding doesn't matter
        listenOn(node);
    dispatcher->addEventListenerWithFixedPriority(recorder("fixed+3"), 3);
    dispatcher->addEventListenerWithFixedPriority(recorder("fixed-1"), -1);
    dispatcher->addEventListenerWithFixedPriority(recorder("fixed+1"), 1);
    dispatcher->addEventListenerWithFixedPriority(recorder("fixed-5"), -5);
    dispatcher->addEventListenerWithFixedPriority(recorder("fixed+1 later"), 1);
    dispatcher->addEventListenerWithSceneGraphPriority(recorder("scene"), scene);

    // Negative fixed priorities come first, from low to high, then the nodes from front to back,
    // then the positive priorities. Among the nodes, e beats b because it was added later at the
    // same z. overB is drawn over its parent b and hears first, whereas below, at z -1, is drawn
    // under its parent a and hears after it. Equal fixed priorities keep the order of adding.
    EXPECT_EQ(press(), (Names{"fixed-5", "fixed-1", "top", "e", "overB", "b", "a", "below", "scene", "fixed+1",
                              "fixed+1 later", "fixed+3"}));

    // Reordering the tree reorders the listeners.
    scene->reorderChild(a, 10);
    // At z 10, a passes top at z 5 and takes its child below along.
    EXPECT_EQ(press(), (Names{"fixed-5", "fixed-1", "a", "below", "top", "e", "overB", "b", "scene", "fixed+1",
                              "fixed+1 later", "fixed+3"}));
}

TEST_F(EventDispatcherTest, StoppedEventGoesNoFurther)
{
    Node* low = addNode(scene, 0, "low");
    Node* high = addNode(scene, 1, "high");
    listenOn(low);
    listenOn(high, /*stop=*/true);
    dispatcher->addEventListenerWithFixedPriority(recorder("fixed-1"), -1);
    dispatcher->addEventListenerWithFixedPriority(recorder("fixed+1"), 1);
    // fixed-1 is called before the nodes, so the stop can't affect it. low and fixed+1 come after
    // high and stay silent.
    EXPECT_EQ(press(), (Names{"fixed-1", "high"}));
}

TEST_F(EventDispatcherTest, OnlyRunningUnpausedEnabledListenersHear)
{
    Node* node = Node::create();
    node->setName("node");
    listenOn(node);
    EXPECT_EQ(press(), Names{}) << "a node outside the scene is not running";
    scene->addChild(node);
    EXPECT_EQ(press(), Names{"node"});

    node->pause();
    EXPECT_EQ(press(), Names{});
    node->resume();
    EXPECT_EQ(press(), Names{"node"});

    auto* fixed = recorder("fixed");
    dispatcher->addEventListenerWithFixedPriority(fixed, 1);
    // Disabling leaves the listener registered, so turning it on again below is enough to hear it.
    fixed->setEnabled(false);
    EXPECT_EQ(press(), Names{"node"});
    fixed->setEnabled(true);

    // The director turns the dispatcher off while a transition runs.
    dispatcher->setEnabled(false);
    EXPECT_EQ(press(), Names{});
    dispatcher->setEnabled(true);
    EXPECT_EQ(press(), (Names{"node", "fixed"}));

    // A node of a scene that is not the running one hears nothing, even
    // when it runs.
    Scene* other = Scene::create();
    // The director never gets this scene, so the test holds its own reference until the end.
    other->retain();
    Node* elsewhere = addNode(other, 0, "elsewhere");
    // Called by hand to make the scene and its child run without the director knowing of them.
    // onExit() below is the counterpart.
    other->onEnter();
    listenOn(elsewhere);
    EXPECT_EQ(press(), (Names{"node", "fixed"}));
    other->onExit();
    // The listener sits on the child, so the removal has to include the descendants, which is what
    // `true` asks for.
    dispatcher->removeEventListenersForTarget(other, true);
    other->release();
}

TEST_F(EventDispatcherTest, CoveredSceneIsDeafUntilUncovered)
{
    Node* node = addNode(scene, 0, "under");
    listenOn(node);
    Scene* cover = Scene::create();
    Node* coverNode = addNode(cover, 0, "cover");
    listenOn(coverNode);

    director->pushScene(cover);
    // A pushed or popped scene changes places only in the next main loop, so a frame must run
    // before the press.
    director->mainLoop(0.0f);
    // The covered scene stays on the stack with its listener still registered, and is heard again
    // after the pop without adding it anew.
    EXPECT_EQ(press(), Names{"cover"});
    director->popScene();
    director->mainLoop(0.0f);
    EXPECT_EQ(press(), Names{"under"});
}

TEST_F(EventDispatcherTest, NothingIsHeardWhileACrossFadeRuns)
{
    listenOn(addNode(scene, 0, "old"));
    dispatcher->addEventListenerWithFixedPriority(recorder("fixed"), 1);
    Scene* next = Scene::create();
    listenOn(addNode(next, 0, "new"));

    director->replaceScene(TransitionCrossFade::create(0.5f, next));
    director->mainLoop(0.0f);
    // Halfway through the fade of 0.5 s. The frame of 0.3 s below brings the total to 0.55 s, past
    // its end, and the empty frame after it lets the new scene take over.
    director->mainLoop(0.25f);
    EXPECT_EQ(press(), Names{}) << "not even fixed-priority listeners";
    director->mainLoop(0.3f);
    director->mainLoop(0.0f);
    EXPECT_EQ(director->getRunningScene(), next);
    EXPECT_EQ(press(), (Names{"new", "fixed"}));
}

TEST_F(EventDispatcherTest, ListenersChangedDuringDispatch)
{
    Node* node = addNode(scene, 0, "node");
    auto* late = recorder("late");
    auto* added = recorder("added");
    // The test's own reference keeps the listener alive whenever the dispatcher doesn't hold it:
    // before the callback adds it, and between its removal and re-adding further down.
    added->retain();
    auto* remover = EventListenerKeyboard::create();
    remover->onKeyPressed = [&](EventKeyboard::KeyCode, Event*) {
        heard.push_back("remover");
        // The callback goes on after this and still uses its captures, so the dispatcher has to
        // keep a removed listener alive until its callback has returned.
        dispatcher->removeEventListener(remover); // itself
        dispatcher->removeEventListener(late);    // one still to come
        dispatcher->addEventListenerWithFixedPriority(added, 0);
        node->removeFromParent(); // takes its listener along
    };
    dispatcher->addEventListenerWithFixedPriority(remover, -1);
    listenOn(node);
    dispatcher->addEventListenerWithFixedPriority(late, 2);

    // late and the node's listener were due after remover and are skipped. The one added during
    // the dispatch has to wait for the next event, although its priority 0 comes after remover's
    // -1.
    EXPECT_EQ(press(), Names{"remover"});
    EXPECT_EQ(press(), Names{"added"});

    // A removed listener can be added again; adding it twice is ignored.
    dispatcher->removeEventListener(added);
    dispatcher->addEventListenerWithFixedPriority(added, 0);
    dispatcher->addEventListenerWithFixedPriority(added, 0);
    EXPECT_TRUE(added->isRegistered());
    EXPECT_EQ(press(), Names{"added"});
    added->release();
}

TEST_F(EventDispatcherTest, NestedDispatchFromCallback)
{
    auto* outer = EventListenerKeyboard::create();
    outer->onKeyPressed = [&](EventKeyboard::KeyCode key, Event*) {
        heard.push_back("outer");
        // Only the space key starts the inner event; without this check the callback would
        // dispatch to itself endlessly.
        if (key == EventKeyboard::KeyCode::KEY_SPACE) {
            EventKeyboard inner(EventKeyboard::KeyCode::KEY_A, true);
            dispatcher->dispatchEvent(&inner);
        }
    };
    dispatcher->addEventListenerWithFixedPriority(outer, 1);
    dispatcher->addEventListenerWithFixedPriority(recorder("second"), 2);
    // The inner event runs to its end inside the first callback: outer (space), outer (A), second
    // (A). Only then does the space key go on to second.
    EXPECT_EQ(press(), (Names{"outer", "outer", "second", "second"}));
}

TEST_F(EventDispatcherTest, TouchesGoToTheListenerThatClaimedThem)
{
    Node* back = addNode(scene, 0, "back");
    Node* front = addNode(scene, 1, "front");
    std::vector<std::string> log;
    auto touchListener = [&log](const std::string& name, bool claim) {
        auto* listener = EventListenerTouchOneByOne::create();
        // The return value is the claim: a listener that returns true also gets the later events
        // of this touch.
        listener->onTouchBegan = [&log, name, claim](Touch* touch, Event*) {
            log.push_back(name + " began " + std::to_string(touch->getID()));
            return claim;
        };
        listener->onTouchEnded = [&log, name](Touch* touch, Event*) {
            log.push_back(name + " ended " + std::to_string(touch->getID()));
        };
        return listener;
    };
    auto* frontListener = touchListener("front", true);
    dispatcher->addEventListenerWithSceneGraphPriority(frontListener, front);
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("back", true), back);

    // Made with new and not autoreleased, so the test releases it at the end.
    Touch* finger = new Touch();
    finger->setTouchInfo(7, Vec2(10, 10));
    auto send = [&](EventTouch::EventCode code) {
        EventTouch event(code, {finger});
        dispatcher->dispatchEvent(&event);
    };

    // Without swallowing both claim; the end goes to both.
    send(EventTouch::EventCode::BEGAN);
    send(EventTouch::EventCode::ENDED);
    EXPECT_EQ(log, (Names{"front began 7", "back began 7", "front ended 7", "back ended 7"}));

    // Swallowed: the one behind never sees the finger.
    log.clear();
    // The pointer was kept so that the same registered listener can be switched. The new setting
    // applies from the next BEGAN on.
    frontListener->setSwallowTouches(true);
    send(EventTouch::EventCode::BEGAN);
    send(EventTouch::EventCode::ENDED);
    EXPECT_EQ(log, (Names{"front began 7", "front ended 7"}));

    // An end without a claim reaches nobody.
    log.clear();
    send(EventTouch::EventCode::ENDED);
    // The ENDED before this one closed the claim on finger 7, so a second end without a new BEGAN
    // finds no listener.
    EXPECT_EQ(log, Names{});
    finger->release();
}

} // namespace
