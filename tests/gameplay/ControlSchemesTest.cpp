// The keyboard, mouse and gamepad schemes as tables of input -> the
// steering targets they write, and the master scheme's choice of device.
// Input arrives as SDL events through the engine's translation point;
// gamepads are SDL virtual joysticks.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "Controller.h"
#include "EngineFixture.h"
#include "GLView.h"
#include "InputTranslator.h"
#include "SdlInput.h"
#include "gameplay/JoypadControlScheme.h"
#include "gameplay/KeyboardControlScheme.h"
#include "gameplay/MasterControlScheme.h"
#include "gameplay/MouseControlScheme.h"
#include "objects/PlayerController.h"
#include "resources/Popups.h"

using cocos2d::Vec2;

namespace {

constexpr float kQuarterTurn = 0.25f * 1.5707964f; // the keyboard's largest turn offset

struct Calls : MasterControlSchemeListener {
    void onSchemeAvailable(int id) override { heard.push_back("available " + std::to_string(id)); }
    void onSchemeActivated(int id) override { heard.push_back("activated " + std::to_string(id)); }
    void onSchemeLost(int id) override { heard.push_back("lost " + std::to_string(id)); }
    std::vector<std::string> heard;
};

} // namespace

class ControlSchemesTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        world = std::make_unique<b2World>(b2Vec2(0, 0));
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.angle = 0.3f;
        b2Body* body = world->CreateBody(&def);
        PlayerController::Spec spec;
        target = new PlayerController(nullptr, spec);
        target->body = body;
    }
    void TearDown() override
    {
        if (pad.isAttached())
            detachPad();
        delete master;
        master = nullptr;
        target->release();
        world.reset();
        EngineFixture::TearDown();
    }

    void press(SDL_Scancode sc) { sdl_input::key(SDL_KEYDOWN, sc); }
    void release(SDL_Scancode sc) { sdl_input::key(SDL_KEYUP, sc); }
    Uint32 windowId() const { return SDL_GetWindowID(director()->getOpenGLView()->getSDLWindow()); }
    void moveMouse(int x, int y)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = windowId();
        e.motion.x = x;
        e.motion.y = y;
        cocos2d::dispatchSDLEvent(e);
    }
    void click(int x, int y) { sdl_input::mouseButton(SDL_MOUSEBUTTONDOWN, x, y, windowId()); }
    // The pointer leaves the window, as SDL tells it (switching to another
    // window with the keyboard does too).
    void leaveWindow()
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId();
        e.window.event = SDL_WINDOWEVENT_LEAVE;
        cocos2d::dispatchSDLEvent(e);
    }

    void attachPad() { pad.attach(); }
    void detachPad() { pad.detach(); }
    void stick(Sint16 x, Sint16 y) { pad.stick(x, y); }
    void padButton(SDL_GameControllerButton button) { pad.button(button); }

    std::unique_ptr<b2World> world;
    PlayerController* target = nullptr;
    MasterControlScheme* master = nullptr;
    sdl_input::VirtualPad pad;
};

TEST_F(ControlSchemesTest, KeyboardTurnsAheadOfTheBodyThrustsAndCoasts)
{
    KeyboardControlScheme keyboard(nullptr);
    keyboard.setEnabled(true);
    keyboard.setTarget(target);
    const float dt = 0.05f;
    const float angle = 0.3f;
    struct Step {
        const char* what;
        std::vector<SDL_Scancode> down, up;
        float throttle;
        float heading; // NAN: left as it was
    };
    const Step steps[] = {
        // After a reset with no key held the throttle coasts down from 1.
        {"no key", {}, {}, 1.0f, angle},
        {"coasting", {}, {}, 1.0f - dt / 1.2f, angle},
        {"thrust", {SDL_SCANCODE_UP}, {}, 1.0f, NAN},
        // The turn ramps in over 0.15 s: a third of the way after 0.05 s.
        {"thrust left", {SDL_SCANCODE_A}, {}, 1.0f, angle + kQuarterTurn / 3.0f},
        {"left, ramping", {}, {}, 1.0f, angle + kQuarterTurn * 2.0f / 3.0f},
        // Both held: the one pressed last wins; releasing it, the other.
        {"right pressed last", {SDL_SCANCODE_RIGHT}, {}, 1.0f, angle - kQuarterTurn},
        {"right released", {}, {SDL_SCANCODE_RIGHT}, 1.0f, angle + kQuarterTurn},
        {"stop", {SDL_SCANCODE_S}, {SDL_SCANCODE_UP, SDL_SCANCODE_A}, 0.0f, angle},
        {"stop and turn", {SDL_SCANCODE_LEFT}, {}, 0.0f, angle + kQuarterTurn * 0.5f},
    };
    target->targetHeading = 9.0f;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (SDL_Scancode sc : step.down)
            press(sc);
        for (SDL_Scancode sc : step.up)
            release(sc);
        const float before = target->targetHeading;
        keyboard.update(dt);
        EXPECT_NEAR(target->targetThrottle, step.throttle, 1e-5f);
        EXPECT_NEAR(target->targetHeading, std::isnan(step.heading) ? before : step.heading, 1e-5f);
    }
    press(SDL_SCANCODE_SPACE);
    EXPECT_TRUE(keyboard.special);
    release(SDL_SCANCODE_SPACE);
    EXPECT_FALSE(keyboard.special);
}

TEST_F(ControlSchemesTest, KeyboardTurnRampResumesWhenPressedAgainSoon)
{
    KeyboardControlScheme keyboard(nullptr);
    keyboard.setEnabled(true);
    keyboard.setTarget(target);
    press(SDL_SCANCODE_UP);
    press(SDL_SCANCODE_LEFT);
    for (int i = 0; i < 4; ++i)
        keyboard.update(0.05f);
    release(SDL_SCANCODE_LEFT); // the timer is set to the ramp time
    keyboard.update(0.05f);     // and falls by the frame time: 0.10
    press(SDL_SCANCODE_LEFT);
    keyboard.update(0.02f); // 0.12 of 0.15
    EXPECT_NEAR(target->targetHeading, 0.3f + kQuarterTurn * 0.8f, 1e-5f);
}

TEST_F(ControlSchemesTest, MouseSteersFromTheViewCentreWithADeadZoneAndACurve)
{
    // The window is 160 x 120: centre (80, 60), dead zone 3, range 12.
    MouseControlScheme mouse(nullptr);
    mouse.setEnabled(true);
    mouse.setTarget(target);
    struct Case {
        int x, y;
        float throttle, heading;
    };
    const Case cases[] = {
        {95, 60, 1.0f, -1.5707964f},                      // right, at full range
        {80, 51, std::pow(0.5f, 0.6f), 0.0f},             // up, half way: the x^0.6 curve
        {80, 80, 1.0f, -3.1415927f},                      // down, beyond the range
        {81, 61, 1.0f, -3.1415927f},                      // in the dead zone: nothing written
        {160, 0, 1.0f, std::atan2(60.0f, 80.0f) - 1.5707964f}, // on the border counts as inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        moveMouse(c.x, c.y);
        mouse.update(1.0f / 60.0f);
        EXPECT_NEAR(target->targetThrottle, c.throttle, 1e-4f);
        EXPECT_NEAR(target->targetHeading, std::fmod(c.heading, 6.2831855f), 1e-4f);
    }
    // Outside the view: no thrust.
    mouse.pointerX = -5.0f;
    mouse.update(1.0f / 60.0f);
    EXPECT_EQ(target->targetThrottle, 0.0f);
    click(10, 10);
    EXPECT_TRUE(mouse.clickPending);
}

TEST_F(ControlSchemesTest, GamepadStickThroughTheCurveWithoutRescaling)
{
    JoypadControlScheme pad(nullptr);
    pad.setEnabled(true);
    pad.setTarget(target);
    attachPad();
    struct Case {
        Sint16 x, y;
        float throttle, heading;
    };
    const Case cases[] = {
        {32767, 32767, 1.2311f, std::atan2(-1.0f, 1.0f) - 1.5707964f}, // both axes full: 1.41 -> 1.23
        {0, -32767, 1.0f, 0.0f},                                       // pushed up
        {5243, 0, std::pow(0.16f, 0.6f), -1.5707964f},                 // just past the dead zone
        {3277, 0, 0.0f, -1.5707964f},                                  // under it: heading kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        stick(c.x, c.y);
        pad.update(1.0f / 60.0f);
        EXPECT_NEAR(target->targetThrottle, c.throttle, 2e-3f);
        EXPECT_NEAR(target->targetHeading, c.heading, 2e-3f);
    }
    padButton(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(pad.specialPending);
}

TEST_F(ControlSchemesTest, MasterOffersDevicesAndHandsControlOnTheirPress)
{
    Calls calls;
    master = new MasterControlScheme(&calls);
    master->setEnabled(true);
    master->setTarget(target);
    master->switchToSource(ControlSchemeId::KEYBOARD);
    EXPECT_EQ(master->getScheme(ControlSchemeId::KEYBOARD)->getTarget(), target);
    EXPECT_EQ(master->getActiveSourceId(), ControlSchemeId::KEYBOARD);

    // The mouse moves: offered once; a click hands it control.
    moveMouse(10, 10);
    moveMouse(20, 10);
    click(20, 10);
    EXPECT_EQ(calls.heard, (std::vector<std::string>{"activated 2", "available 1", "activated 1"}));
    EXPECT_EQ(master->getScheme(ControlSchemeId::KEYBOARD)->getTarget(), nullptr);
    EXPECT_EQ(master->getScheme(ControlSchemeId::MOUSE)->getTarget(), target);

    // A keyboard never offered needs two presses.
    calls.heard.clear();
    press(SDL_SCANCODE_SPACE);
    EXPECT_EQ(master->getActiveSourceId(), ControlSchemeId::MOUSE);
    press(SDL_SCANCODE_SPACE);
    EXPECT_EQ(calls.heard, (std::vector<std::string>{"available 2", "activated 2"}));

    // Switching to the scheme in control again says nothing.
    calls.heard.clear();
    master->switchToSource(ControlSchemeId::KEYBOARD);
    master->setTarget(target);
    EXPECT_TRUE(calls.heard.empty());
    // The hints ask through the hook which device is in use.
    ASSERT_TRUE(controlSchemeInUse);
    EXPECT_EQ(controlSchemeInUse(nullptr), ControlSchemeId::KEYBOARD);
    master->switchToSource(ControlSchemeId::MOTION);
    EXPECT_EQ(master->getActiveScheme(), nullptr);
    EXPECT_EQ(controlSchemeInUse(nullptr), 0);
}

// The move the pointer's leaving makes is where the pointer went, not a
// player at the mouse: a keyboard player who switches windows keeps control
// and hears of no mouse; only a move of the mouse itself offers it.
TEST_F(ControlSchemesTest, LeavingTheWindowIsNoMouseActivity)
{
    Calls calls;
    master = new MasterControlScheme(&calls);
    master->setEnabled(true);
    master->setTarget(target);
    master->switchToSource(ControlSchemeId::KEYBOARD);
    cocos2d::GLView* view = director()->getOpenGLView();
    view->hideCursor();
    calls.heard.clear();

    for (int times = 0; times < 2; ++times)
        leaveWindow();
    EXPECT_TRUE(calls.heard.empty());
    EXPECT_EQ(master->getActiveSourceId(), ControlSchemeId::KEYBOARD);
    EXPECT_EQ(master->getScheme(ControlSchemeId::KEYBOARD)->getTarget(), target);
    EXPECT_FALSE(view->isCursorVisible());

    moveMouse(40, 30);
    EXPECT_EQ(calls.heard, std::vector<std::string>{"available 1"});
    EXPECT_TRUE(view->isCursorVisible());
    click(40, 30);
    EXPECT_EQ(master->getActiveSourceId(), ControlSchemeId::MOUSE);

    // With the mouse in control the leave still steers: the pointer is
    // outside, and the microbe stops.
    auto* mouse = static_cast<MouseControlScheme*>(master->getScheme(ControlSchemeId::MOUSE));
    moveMouse(150, 60);
    mouse->update(1.0f / 60.0f);
    EXPECT_GT(target->targetThrottle, 0.0f);
    leaveWindow();
    mouse->update(1.0f / 60.0f);
    EXPECT_EQ(target->targetThrottle, 0.0f);
    EXPECT_EQ(master->getActiveSourceId(), ControlSchemeId::MOUSE);
}

TEST_F(ControlSchemesTest, LosingTheGamepadInControlLocksUntilTheNextPress)
{
    Calls calls;
    master = new MasterControlScheme(&calls);
    master->setEnabled(true);
    master->setTarget(target);
    attachPad();
    master->switchToSource(ControlSchemeId::GAMEPAD);
    padButton(SDL_CONTROLLER_BUTTON_B); // the pad in use is remembered
    calls.heard.clear();
    detachPad();
    EXPECT_EQ(calls.heard, std::vector<std::string>{"lost 4"});
    EXPECT_TRUE(master->isLocked());
    EXPECT_EQ(master->getActiveScheme(), nullptr);
    moveMouse(30, 30); // locked: nothing offered
    EXPECT_EQ(calls.heard.size(), 1u);
    click(30, 30); // one press takes control at once
    EXPECT_EQ(calls.heard.back(), "activated 1");
    EXPECT_FALSE(master->isLocked());
}

TEST_F(ControlSchemesTest, ControlBackOnTheGamepadSteersWithTheStickWhereItIsNow)
{
    Calls calls;
    master = new MasterControlScheme(&calls);
    master->setEnabled(true);
    master->setTarget(target);
    attachPad();
    struct Case {
        const char* name;
        Sint16 x, y; // where the stick goes while the mouse steers
        float throttle, heading;
    };
    const Case cases[] = {
        {"let go", 0, 0, 0.0f, 0.0f},
        {"pushed up", 0, -32767, 1.0f, 0.0f},
        {"pushed left", -32767, 0, 1.0f, 1.5707964f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        master->switchToSource(ControlSchemeId::GAMEPAD);
        padButton(SDL_CONTROLLER_BUTTON_B); // the pad in use is remembered
        stick(32767, 0);                    // steering right
        master->getActiveScheme()->update(1.0f / 60.0f);
        ASSERT_NEAR(target->targetThrottle, 1.0f, 1e-3f);
        // The mouse takes over; meanwhile the stick moves.
        master->switchToSource(ControlSchemeId::MOUSE);
        stick(c.x, c.y);
        target->targetHeading = 0.0f;
        // A button hands control back to the gamepad.
        padButton(SDL_CONTROLLER_BUTTON_B);
        padButton(SDL_CONTROLLER_BUTTON_B);
        ASSERT_EQ(master->getActiveSourceId(), ControlSchemeId::GAMEPAD);
        master->getActiveScheme()->update(1.0f / 60.0f);
        EXPECT_NEAR(target->targetThrottle, c.throttle, 2e-3f);
        EXPECT_NEAR(std::remainder(target->targetHeading - c.heading, 6.2831855f), 0.0f, 2e-3f);
    }
    detachPad(); // while the listener still stands
}
