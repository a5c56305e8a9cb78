// The modal popup: growing in, taking every input while it is open,
// closing on the first release of a key or button, shrinking away and
// reporting the device that closed it; input arrives as SDL events.

#include "MenuFixture.h"
#include "SdlInput.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Director.h"
#include "EventDispatcher.h"
#include "EventListenerController.h"
#include "EventListenerKeyboard.h"
#include "EventListenerMouse.h"
#include "EventListenerTouch.h"
#include "Node.h"
#include "menu/BioMenuPopup.h"

using cocos2d::Node;
using State = BioMenuPopupStateId;

class PopupTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        cocos2d::Scene* scene = cocos2d::Scene::create();
        parent = Node::create();
        scene->addChild(parent);
        // Something beneath the popup that counts whatever reaches it.
        Node* under = Node::create();
        parent->addChild(under, 0);
        auto* dispatcher = director()->getEventDispatcher();
        auto* keys = cocos2d::EventListenerKeyboard::create();
        keys->onKeyPressed = [this](cocos2d::EventKeyboard::KeyCode, cocos2d::Event*) { ++heardBeneath; };
        keys->onKeyReleased = [this](cocos2d::EventKeyboard::KeyCode, cocos2d::Event*) { ++heardBeneath; };
        dispatcher->addEventListenerWithSceneGraphPriority(keys, under);
        auto* mouse = cocos2d::EventListenerMouse::create();
        mouse->onMouseDown = [this](cocos2d::EventMouse*) { ++heardBeneath; };
        mouse->onMouseUp = [this](cocos2d::EventMouse*) { ++heardBeneath; };
        dispatcher->addEventListenerWithSceneGraphPriority(mouse, under);
        auto* pad = cocos2d::EventListenerController::create();
        pad->onKeyDown = [this](cocos2d::Controller*, int, cocos2d::Event*) { ++heardBeneath; };
        pad->onKeyUp = [this](cocos2d::Controller*, int, cocos2d::Event*) { ++heardBeneath; };
        dispatcher->addEventListenerWithSceneGraphPriority(pad, under);
        auto* touch = cocos2d::EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [this](cocos2d::Touch*, cocos2d::Event*) {
            ++heardBeneath;
            return true;
        };
        dispatcher->addEventListenerWithSceneGraphPriority(touch, under);
        runScene(scene);
    }

    // A popup of 0.7 diagonals that counts its openings and closings.
    std::unique_ptr<BioMenuPopup> makePopup(float timeout = -1.0f)
    {
        std::unique_ptr<BioMenuPopup> popup(BioMenuPopup::create(timeout, 0.7f));
        popup->onCreate = [this](BioMenuObject*) { ++created; };
        popup->onClosed = [this](BioMenuPopup*, BioInputSource source) { closedBy.push_back(source); };
        return popup;
    }

    // Frames of 1/60 s until the popup is in `state`; the seconds it took.
    float runUntil(BioMenuPopup& popup, State state, float limit = 3.0f)
    {
        for (int frame = 1; frame <= static_cast<int>(limit * 60.0f); ++frame) {
            advance(1);
            if (popup.getStateId() == state)
                return static_cast<float>(frame) / 60.0f;
        }
        return -1.0f;
    }

    void touchOnce() { sdl_input::touchOnce(); }

    Node* parent = nullptr;
    int heardBeneath = 0;
    int created = 0;
    std::vector<BioInputSource> closedBy;
};

TEST_F(PopupTest, GrowsInTakesInputAndShrinksAwayBeforeReporting)
{
    std::unique_ptr<BioMenuPopup> popup = makePopup();
    EXPECT_EQ(popup->getStateId(), State::Hidden);
    popup->show(parent);
    ASSERT_NE(popup->node, nullptr);
    EXPECT_EQ(popup->getStateId(), State::Opening);
    EXPECT_EQ(popup->node->getParent(), parent);
    EXPECT_EQ(popup->node->getLocalZOrder(), 50);
    EXPECT_EQ(popup->node->getPosition(), cocos2d::Vec2(320, 240));
    EXPECT_FLOAT_EQ(popup->node->getScale(), 0.0f);
    EXPECT_EQ(timesPlayed("menu_zoom_in.mp3"), 1);
    EXPECT_EQ(created, 1);
    // 0.7 of an 800-point diagonal.
    Node* panel = popup->node->getChildByTag(1337);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getContentSize(), cocos2d::Size(560, 560));

    // While it grows, input goes past it and does not close it.
    advance(9);
    EXPECT_NEAR(popup->node->getScale(), 0.5f, 0.02f);
    tapKey(SDL_SCANCODE_SPACE);
    EXPECT_EQ(heardBeneath, 2);
    EXPECT_EQ(popup->source, BioInputSource::None);

    const float opening = 9.0f / 60.0f + runUntil(*popup, State::Shown);
    EXPECT_GE(opening, 0.3f - 1e-4f);
    EXPECT_FLOAT_EQ(popup->node->getScale(), 1.0f);

    // Open: the release of Space reaches nothing beneath and closes it on
    // the next step.
    heardBeneath = 0;
    tapKey(SDL_SCANCODE_SPACE);
    EXPECT_EQ(heardBeneath, 0);
    EXPECT_EQ(popup->source, BioInputSource::Keyboard);
    EXPECT_EQ(popup->getStateId(), State::Shown);
    advance(1);
    EXPECT_EQ(popup->getStateId(), State::Closing);
    EXPECT_EQ(timesPlayed("menu_zoom_out.mp3"), 1);
    advance(9);
    EXPECT_NEAR(popup->node->getScale(), 0.5f, 0.02f);
    // Closing, it lets input through again.
    tapKey(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(heardBeneath, 2);
    EXPECT_TRUE(closedBy.empty());

    const float closing = 9.0f / 60.0f + runUntil(*popup, State::Hidden);
    EXPECT_GE(closing, 0.3f - 1e-4f);
    EXPECT_EQ(popup->node, nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(closedBy, (std::vector<BioInputSource>{BioInputSource::Keyboard}));
    // Gone for good: input reaches what lies beneath.
    heardBeneath = 0;
    tapKey(SDL_SCANCODE_SPACE);
    EXPECT_EQ(heardBeneath, 2);
}

TEST_F(PopupTest, TheFirstReleaseOfAClosingKeyOrButtonClosesIt)
{
    ASSERT_NE(attachGamepad(), nullptr);
    struct Case {
        const char* name;
        std::function<void()> input;
        BioInputSource closedBy; // None: stays open
    } cases[] = {
        {"space", [this] { tapKey(SDL_SCANCODE_SPACE); }, BioInputSource::Keyboard},
        {"escape", [this] { tapKey(SDL_SCANCODE_ESCAPE); }, BioInputSource::Keyboard},
        {"left shift", [this] { tapKey(SDL_SCANCODE_LSHIFT); }, BioInputSource::Keyboard},
        {"left ctrl", [this] { tapKey(SDL_SCANCODE_LCTRL); }, BioInputSource::Keyboard},
        {"right shift", [this] { tapKey(SDL_SCANCODE_RSHIFT); }, BioInputSource::None},
        {"enter", [this] { tapKey(SDL_SCANCODE_RETURN); }, BioInputSource::None},
        {"arrow", [this] { tapKey(SDL_SCANCODE_UP); }, BioInputSource::None},
        {"space held", [this] { sendKey(SDL_SCANCODE_SPACE, true); }, BioInputSource::None},
        {"mouse",
         [this] {
             sendMouse(SDL_MOUSEBUTTONDOWN, cocos2d::Vec2(10, 10));
             sendMouse(SDL_MOUSEBUTTONUP, cocos2d::Vec2(10, 10));
         },
         BioInputSource::Mouse},
        {"touch", [this] { touchOnce(); }, BioInputSource::Touch},
        {"pad A",
         [this] {
             sendPad(SDL_CONTROLLER_BUTTON_A, true);
             sendPad(SDL_CONTROLLER_BUTTON_A, false);
         },
         BioInputSource::Gamepad},
        {"pad start",
         [this] {
             sendPad(SDL_CONTROLLER_BUTTON_START, true);
             sendPad(SDL_CONTROLLER_BUTTON_START, false);
         },
         BioInputSource::Gamepad},
        {"d-pad",
         [this] {
             for (auto b : {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                            SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT}) {
                 sendPad(b, true);
                 sendPad(b, false);
             }
         },
         BioInputSource::None},
    };
    for (const Case& c : cases) {
        std::unique_ptr<BioMenuPopup> popup = makePopup();
        popup->show(parent);
        ASSERT_GT(runUntil(*popup, State::Shown), 0.0f) << c.name;
        heardBeneath = 0;
        c.input();
        advance(1);
        EXPECT_EQ(heardBeneath, 0) << c.name << ": nothing gets past an open popup";
        EXPECT_EQ(popup->source, c.closedBy) << c.name;
        EXPECT_EQ(popup->getStateId(), c.closedBy == BioInputSource::None ? State::Shown : State::Closing) << c.name;
        // Left open or closing, deleting it is safe.
    }
    sendKey(SDL_SCANCODE_SPACE, false);
}

TEST_F(PopupTest, ATimeoutClosesItWithoutADevice)
{
    std::vector<float> values;
    std::unique_ptr<BioMenuPopup> popup = makePopup(0.5f);
    popup->onValueChanged = [&](BioMenuObject*, float v) { values.push_back(v); };
    popup->show(parent);
    runUntil(*popup, State::Shown);
    advance(15);
    // The value counts the shown phase as a fraction of the timeout.
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(values.back(), 0.5f, 0.02f);
    const float shown = 15.0f / 60.0f + runUntil(*popup, State::Closing);
    EXPECT_NEAR(shown, 0.5f, 0.02f);
    runUntil(*popup, State::Hidden);
    EXPECT_EQ(closedBy, (std::vector<BioInputSource>{BioInputSource::None}));

    // Without a timeout it counts seconds and stays open.
    values.clear();
    std::unique_ptr<BioMenuPopup> waiting = makePopup();
    waiting->onValueChanged = [&](BioMenuObject*, float v) { values.push_back(v); };
    waiting->show(parent);
    runUntil(*waiting, State::Shown);
    advance(120);
    EXPECT_EQ(waiting->getStateId(), State::Shown);
    EXPECT_NEAR(values.back(), 2.0f, 0.02f);
}

TEST_F(PopupTest, OpensOnceAtATimeAndReportsOncePerOpening)
{
    BioMenuPopup* popup = makePopup().release();
    popup->show(parent);
    popup->show(parent);
    EXPECT_EQ(parent->getChildrenCount(), 2u); // what lies beneath, and one popup
    EXPECT_EQ(created, 1);
    runUntil(*popup, State::Shown);
    tapKey(SDL_SCANCODE_SPACE);
    runUntil(*popup, State::Hidden);
    EXPECT_EQ(closedBy.size(), 1u);

    // Shown again: a fresh node, and no second report for the first setting.
    popup->show(parent);
    EXPECT_EQ(created, 2);
    runUntil(*popup, State::Shown);
    tapKey(SDL_SCANCODE_ESCAPE);
    runUntil(*popup, State::Hidden);
    EXPECT_EQ(closedBy.size(), 1u);

    // A result callback may delete the popup, or show it again.
    popup->onClosed = [this](BioMenuPopup* closed, BioInputSource source) {
        closedBy.push_back(source);
        closed->show(parent);
    };
    popup->show(parent);
    runUntil(*popup, State::Shown);
    sendMouse(SDL_MOUSEBUTTONUP, cocos2d::Vec2(5, 5));
    EXPECT_GT(runUntil(*popup, State::Opening), 0.0f);
    EXPECT_EQ(closedBy.back(), BioInputSource::Mouse);
    EXPECT_EQ(created, 4);

    popup->onClosed = [this](BioMenuPopup* closed, BioInputSource source) {
        closedBy.push_back(source);
        delete closed;
    };
    runUntil(*popup, State::Shown);
    tapKey(SDL_SCANCODE_SPACE);
    advance(30);
    EXPECT_EQ(closedBy.size(), 3u);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST_F(PopupTest, APopupDeletedWhileOpenHearsNothingMore)
{
    // Opening, open, closing.
    for (auto [openFor, closeFirst] : {std::pair{0.1f, false}, {0.5f, false}, {0.5f, true}}) {
        std::unique_ptr<BioMenuPopup> popup = makePopup();
        popup->show(parent);
        advance(static_cast<int>(openFor * 60.0f));
        if (closeFirst) {
            tapKey(SDL_SCANCODE_SPACE);
            advance(3);
        }
        // Its listeners are taken off the dispatcher, not merely let go,
        // even while something else still holds its node.
        Node* held = popup->node;
        held->retain();
        std::vector<cocos2d::EventListener*> listeners{popup->mouseListener, popup->touchListener,
                                                       popup->keyboardListener, popup->controllerListener};
        for (cocos2d::EventListener* listener : listeners)
            listener->retain();
        popup.reset();
        for (cocos2d::EventListener* listener : listeners) {
            EXPECT_FALSE(listener->isRegistered()) << openFor;
            listener->release();
        }
        EXPECT_EQ(held->getParent(), nullptr) << openFor;
        held->release();
        EXPECT_EQ(parent->getChildrenCount(), 1u) << openFor;
        heardBeneath = 0;
        tapKey(SDL_SCANCODE_SPACE);
        sendMouse(SDL_MOUSEBUTTONDOWN, cocos2d::Vec2(320, 240));
        sendMouse(SDL_MOUSEBUTTONUP, cocos2d::Vec2(320, 240));
        EXPECT_EQ(heardBeneath, 4) << openFor;
        advance(30);
        EXPECT_TRUE(closedBy.empty()) << openFor;
    }
}
