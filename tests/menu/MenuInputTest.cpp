// Picking the top page's buttons with the mouse, the keys and a gamepad,
// with the events arriving as SDL events through the engine.

#include "MenuFixture.h"

#include <string>
#include <vector>

#include "Director.h"
#include "GLView.h"
#include "Node.h"
#include "Transition.h"
#include "menu/MenuText.h"

using cocos2d::Vec2;

class MenuInputTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        scene = runMenuScene();
        menu = page(scene);
    }

    // A still button recording its presses.
    BioMenuButton* pressable(float x, float y, float size = 0.1f)
    {
        BioMenuButton* b = button(scene, menu, x, y, size);
        b->onPress = [this](BioMenuButton* pressedButton, BioInputSource source) {
            presses.push_back({pressedButton, source});
        };
        return b;
    }
    void show() { scene->showMenu(menu, nullptr, false, BioInputSource::None); }

    struct Press {
        BioMenuButton* button;
        BioInputSource source;
        bool operator==(const Press& o) const { return button == o.button && source == o.source; }
    };
    BioMenuScene* scene = nullptr;
    BioMenu* menu = nullptr;
    std::vector<Press> presses;
};

TEST_F(MenuInputTest, HoveringSelectsTheButtonUnderTheMouseAndShowsThePointer)
{
    BioMenuButton* a = pressable(-0.2f, 0.0f);
    BioMenuButton* b = pressable(0.2f, 0.0f);
    show();
    director()->getOpenGLView()->hideCursor();

    sendMouse(SDL_MOUSEMOTION, centreOf(a));
    EXPECT_TRUE(a->selected);
    EXPECT_TRUE(director()->getOpenGLView()->isCursorVisible());
    sendMouse(SDL_MOUSEMOTION, centreOf(b));
    EXPECT_FALSE(a->selected);
    EXPECT_TRUE(b->selected);
    EXPECT_FALSE(scene->hasNavigationPoint);
    sendMouse(SDL_MOUSEMOTION, Vec2(320, 460)); // over nothing
    EXPECT_EQ(scene->getSelectedButton(), nullptr);
    EXPECT_FALSE(scene->hasNavigationPoint);

    // Keys hide the pointer again.
    tapKey(SDL_SCANCODE_LEFT);
    EXPECT_FALSE(director()->getOpenGLView()->isCursorVisible());
}

// The pointer leaving the window (a keyboard player switching to another
// one) is no hover: the keys' selection and the hidden pointer stay.
TEST_F(MenuInputTest, LeavingTheWindowKeepsTheKeysSelectionAndHidesNoPointer)
{
    pressable(-0.2f, 0.0f);
    pressable(0.2f, 0.0f);
    show();
    tapKey(SDL_SCANCODE_LEFT);
    BioMenuButton* selected = scene->getSelectedButton();
    ASSERT_NE(selected, nullptr);
    ASSERT_FALSE(director()->getOpenGLView()->isCursorVisible());

    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.windowID = SDL_GetWindowID(director()->getOpenGLView()->getSDLWindow());
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    cocos2d::dispatchSDLEvent(leave);
    EXPECT_EQ(scene->getSelectedButton(), selected);
    EXPECT_FALSE(director()->getOpenGLView()->isCursorVisible());

    // The mouse itself, moved over nothing, takes the selection away.
    sendMouse(SDL_MOUSEMOTION, Vec2(320, 460));
    EXPECT_EQ(scene->getSelectedButton(), nullptr);
    EXPECT_TRUE(director()->getOpenGLView()->isCursorVisible());
}

TEST_F(MenuInputTest, TheMouseActsOnReleaseOverThePressedButtonOnly)
{
    BioMenuButton* a = pressable(-0.2f, 0.0f);
    BioMenuButton* b = pressable(0.2f, 0.0f);
    // Overlapping a: the earlier button in the list wins.
    BioMenuButton* under = pressable(-0.2f, 0.0f);
    show();

    sendMouse(SDL_MOUSEMOTION, centreOf(a));
    sendMouse(SDL_MOUSEBUTTONDOWN, centreOf(a));
    EXPECT_TRUE(a->pressed);
    EXPECT_TRUE(presses.empty());
    EXPECT_FLOAT_EQ(a->node->getScale(), 1.05f);
    sendMouse(SDL_MOUSEBUTTONUP, centreOf(a));
    EXPECT_EQ(presses, (std::vector<Press>{{a, BioInputSource::Mouse}}));
    EXPECT_FALSE(a->pressed);
    EXPECT_FALSE(under->pressed);

    // Down on a, dragged to b: the move clears a, b was never pressed.
    presses.clear();
    sendMouse(SDL_MOUSEBUTTONDOWN, centreOf(a));
    sendMouse(SDL_MOUSEMOTION, centreOf(b));
    sendMouse(SDL_MOUSEBUTTONUP, centreOf(b));
    EXPECT_TRUE(presses.empty());
    EXPECT_FALSE(a->pressed);
}

TEST_F(MenuInputTest, TheCaptionWidensTheAreaThatTakesTheMouse)
{
    // A label offset of -0.5 lets the area reach half a button further
    // down and left; a positive one trims it.
    BioMenuButton* b = pressable(0.0f, 0.0f, 0.1f); // 80 points, its box 280..360 x 200..280
    b->labelOffset = -0.5f;
    show();
    EXPECT_EQ(scene->pickAt(Vec2(250, 250)), b);
    EXPECT_EQ(scene->pickAt(Vec2(230, 250)), nullptr);
    EXPECT_EQ(scene->pickAt(Vec2(360, 280)), b); // edges count
    EXPECT_EQ(scene->pickAt(Vec2(361, 250)), nullptr);
    b->labelOffset = 0.25f;
    EXPECT_EQ(scene->pickAt(Vec2(290, 250)), nullptr);
    EXPECT_EQ(scene->pickAt(Vec2(300, 250)), b);
}

TEST_F(MenuInputTest, ArrowsStartFromTheOutermostButtonAndKeysActOnRelease)
{
    BioMenuButton* top = pressable(0.0f, 0.2f);
    BioMenuButton* middle = pressable(0.0f, 0.0f);
    BioMenuButton* bottom = pressable(0.0f, -0.2f);
    show();

    sendKey(SDL_SCANCODE_DOWN, true);
    EXPECT_EQ(scene->getSelectedButton(), nullptr); // nothing on the way down
    sendKey(SDL_SCANCODE_DOWN, false);
    EXPECT_EQ(scene->getSelectedButton(), bottom);
    tapKey(SDL_SCANCODE_UP);
    EXPECT_EQ(scene->getSelectedButton(), middle);
    EXPECT_TRUE(scene->hasNavigationPoint);
    scene->select(nullptr, false);
    tapKey(SDL_SCANCODE_UP);
    EXPECT_EQ(scene->getSelectedButton(), top);
    tapKey(SDL_SCANCODE_UP); // no wrap-around
    EXPECT_EQ(scene->getSelectedButton(), top);

    sendKey(SDL_SCANCODE_RETURN, true);
    EXPECT_TRUE(top->pressed);
    EXPECT_TRUE(presses.empty());
    sendKey(SDL_SCANCODE_RETURN, false);
    EXPECT_EQ(presses, (std::vector<Press>{{top, BioInputSource::Keyboard}}));
    sendKey(SDL_SCANCODE_RETURN, false); // a release without a press
    EXPECT_EQ(presses.size(), 1u);
    tapKey(SDL_SCANCODE_SPACE);
    tapKey(SDL_SCANCODE_KP_ENTER);
    EXPECT_EQ(presses.size(), 3u);
}

TEST_F(MenuInputTest, DirectionsPickWithinTheConeNearnessFirstTiesToTheEarlier)
{
    BioMenuButton* from = pressable(0.0f, 0.0f);
    struct Case {
        const char* what;
        std::vector<Vec2> candidates;
        int direction;
        int expected; // index into candidates, -1 for none
    };
    const Case cases[] = {
        {"near beats aligned", {Vec2(0.2f, 0.05f), Vec2(0.1f, 0.1f)}, BioMenuScene::Right, 0},
        {"straight up is outside the right cone", {Vec2(0.0f, 0.3f)}, BioMenuScene::Right, -1},
        {"75 degrees off is inside", {polarOffset(75.0f, 0.1f)}, BioMenuScene::Right, 0},
        {"75.01 degrees off is not", {polarOffset(75.01f, 0.1f)}, BioMenuScene::Right, -1},
        {"up cone, 75 degrees off", {polarOffset(15.0f, 0.1f)}, BioMenuScene::Up, 0},
        {"left cone across the back", {polarOffset(179.0f, 0.2f), polarOffset(-170.0f, 0.1f)}, BioMenuScene::Left, 1},
        {"equal scores keep the earlier", {Vec2(0.1f, -0.05f), Vec2(0.1f, 0.05f)}, BioMenuScene::Right, 0},
        {"nothing that way", {Vec2(-0.1f, 0.0f)}, BioMenuScene::Right, -1},
    };
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The page is rebuilt for each case: the first button stays.
        while (menu->items.size() > 1) {
            delete menu->items.back();
            menu->items.pop_back();
        }
        std::vector<BioMenuButton*> candidates;
        for (const Vec2& at : c.candidates) {
            candidates.push_back(pressable(at.x, at.y));
            menu->node->addChild(candidates.back()->getNode());
        }
        BioMenuButton* found = scene->findInDirection(from, c.direction);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : candidates[static_cast<size_t>(c.expected)]);
        for (BioMenuButton* b : candidates)
            b->node->removeFromParent();
    }
}

TEST_F(MenuInputTest, NearestButtonSkipsTheUnselectableAndKeepsTheEarlierOnTies)
{
    BioMenuButton* left = pressable(-0.1f, 0.0f);
    BioMenuButton* right = pressable(0.1f, 0.0f);
    BioMenuButton* centre = pressable(0.0f, 0.0f);
    BioMenuButton* hidden = pressable(0.0f, 0.05f);
    centre->noDefaultSelection = true;
    show();
    hidden->node->setVisible(false);

    EXPECT_EQ(scene->nearestButton(Vec2(0.0f, 0.0f)), left); // a tie: the earlier
    EXPECT_EQ(scene->nearestButton(Vec2(0.0f, 0.05f)), left);
    // Never picked as nearest, but reached by an arrow from a neighbour.
    scene->select(left, true);
    tapKey(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(scene->getSelectedButton(), centre);
    right->setEnabled(false);
    tapKey(SDL_SCANCODE_RIGHT); // disabled: passed over, nothing beyond
    EXPECT_EQ(scene->getSelectedButton(), centre);
}

TEST_F(MenuInputTest, GamepadSelectsWithTheDpadAndPressesOnAReleased)
{
    ASSERT_NE(attachGamepad(), nullptr) << SDL_GetError();
    BioMenuButton* a = pressable(-0.2f, 0.0f);
    BioMenuButton* b = pressable(0.2f, 0.0f);
    show();

    sendPad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    EXPECT_EQ(scene->getSelectedButton(), nullptr);
    sendPad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    EXPECT_EQ(scene->getSelectedButton(), b);
    tapKey(SDL_SCANCODE_LEFT);
    EXPECT_EQ(scene->getSelectedButton(), a);

    // A released alone presses: no press needs to be seen first.
    sendPad(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(presses, (std::vector<Press>{{a, BioInputSource::Gamepad}}));

    // Down on A, then up on B: neither a press nor (with one page in the
    // only scene) a step back.
    int atRoot = 0;
    scene->onBackAtRoot = [&](BioMenuButton*, BioInputSource) { ++atRoot; };
    sendPad(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(a->pressed);
    sendPad(SDL_CONTROLLER_BUTTON_B, false);
    EXPECT_EQ(presses.size(), 1u);
    EXPECT_EQ(atRoot, 0);
}

TEST_F(MenuInputTest, BackFromTheOnlyPageLeavesOnlyAPushedScene)
{
    int atRoot = 0;
    BioInputSource heard = BioInputSource::Mouse;
    show();
    scene->onBackAtRoot = [&](BioMenuButton*, BioInputSource source) {
        ++atRoot;
        heard = source;
    };
    tapKey(SDL_SCANCODE_ESCAPE); // the only page of the only scene
    EXPECT_EQ(atRoot, 0);
    EXPECT_FALSE(director()->isEnded());

    BioMenuScene* pushed = BioMenuScene::create();
    pushed->showMenu(page(pushed), nullptr, false, BioInputSource::None);
    pushed->onBackAtRoot = scene->onBackAtRoot;
    director()->pushScene(pushed);
    advance(1, 0.0f);
    ASSERT_EQ(director()->getRunningScene(), pushed);
    tapKey(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(atRoot, 1);
    EXPECT_EQ(heard, BioInputSource::None);
}

TEST_F(MenuInputTest, NothingIsPickedWhileATransitionRuns)
{
    BioMenuButton* opener = pressable(0.0f, 0.0f);
    BioMenu* next = BioMenuBuilder(scene).setSize(0.5f).build(opener);
    BioMenuButton* inner = button(scene, next, 0.0f, 0.0f);
    show();
    scene->select(opener, false);
    opener->press(BioInputSource::Keyboard);
    ASSERT_EQ(scene->getStateId(), BioMenuStateId::ZoomIn);
    EXPECT_EQ(scene->getSelectedButton(), nullptr); // leaving Idle clears it
    tapKey(SDL_SCANCODE_DOWN);
    sendMouse(SDL_MOUSEMOTION, Vec2(320, 240));
    EXPECT_EQ(scene->pickAt(Vec2(320, 240)), nullptr);
    EXPECT_EQ(scene->nearestButton(Vec2::ZERO), nullptr);
    EXPECT_FALSE(inner->selected);
    // Opened by the keyboard: the new page selects near where the last
    // selection was, once it rests.
    advance(40);
    EXPECT_EQ(scene->getStateId(), BioMenuStateId::Idle);
    EXPECT_EQ(scene->getSelectedButton(), inner);
}

// A press whose release a scene change takes acts on nothing and leaves its
// button drawn up: released while the change waits for the next frame, or
// lost while a cross-fade covers the scene, with the mouse or the keyboard.
TEST_F(MenuInputTest, APressWhoseReleaseASceneChangeTookLeavesItsButtonUp)
{
    struct Case {
        const char* what;
        bool keyboard;
        bool crossFade; // the release comes while the cross-fade runs
    };
    const Case cases[] = {
        {"mouse, released while the change waits", false, false},
        {"mouse, released during the cross-fade", false, true},
        {"Enter, released while the change waits", true, false},
        {"Enter, released during the cross-fade", true, true},
    };
    BioMenuButton* a = pressable(0.0f, 0.0f);
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        presses.clear();
        if (c.keyboard) {
            scene->select(a, false);
            sendKey(SDL_SCANCODE_RETURN, true);
        } else {
            sendMouse(SDL_MOUSEMOTION, centreOf(a));
            sendMouse(SDL_MOUSEBUTTONDOWN, centreOf(a));
        }
        ASSERT_TRUE(a->pressed);

        cocos2d::Scene* cover = cocos2d::Scene::create();
        if (c.crossFade) {
            director()->pushScene(cocos2d::TransitionCrossFade::create(0.5f, cover));
            advance(2);
        } else {
            director()->pushScene(cover);
        }
        if (c.keyboard)
            sendKey(SDL_SCANCODE_RETURN, false);
        else
            sendMouse(SDL_MOUSEBUTTONUP, centreOf(a));
        advance(40);
        ASSERT_EQ(director()->getSceneCount(), 2u);
        director()->popScene();
        advance(2);
        ASSERT_EQ(director()->getRunningScene(), scene);

        EXPECT_FALSE(a->pressed);
        EXPECT_FLOAT_EQ(a->node->getScale(), 1.0f) << "drawn up";
        EXPECT_TRUE(presses.empty());
    }
}
