// Gamepads through SDL's virtual joystick: plugging in and out, the
// button codes and the axis values the game reads.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Controller.h"
#include "EventDispatcher.h"
#include "EventListenerController.h"
#include "InputTranslator.h"

using namespace cocos2d;

namespace {

// The tests plug a virtual pad into SDL, change its state through the joystick handle and call
// pump(), which turns SDL's events into engine events. The listener built in SetUp notes the
// callbacks in `heard`, and the tests compare that list, so an extra event fails them as surely as
// a lost one.
class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test has no focused window; let the pad talk anyway.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        Controller::startDiscoveryController();
        ASSERT_TRUE(SDL_WasInit(SDL_INIT_GAMECONTROLLER));
        // `dispatcher` is still null here, so this empties the queue without dispatching anything.
        pump(); // whatever an earlier test left behind

        dispatcher = new EventDispatcher();
        auto* listener = EventListenerController::create();
        listener->onConnected = [this](Controller* c, Event*) { heard.push_back({"connected", 0, c}); };
        listener->onDisconnected = [this](Controller* c, Event*) { heard.push_back({"disconnected", 0, c}); };
        listener->onKeyDown = [this](Controller* c, int key, Event*) { heard.push_back({"down", key, c}); };
        listener->onKeyUp = [this](Controller* c, int key, Event*) { heard.push_back({"up", key, c}); };
        listener->onAxisEvent = [this](Controller* c, int key, Event*) { heard.push_back({"axis", key, c}); };
        // A fixed priority needs no node, so these tests get by without a scene.
        dispatcher->addEventListenerWithFixedPriority(listener, 1);
    }

    void TearDown() override
    {
        // This has to come before the dispatcher's release, because detach() pumps the goodbye
        // events through it. A pad left plugged in would also disturb attach() in the next test,
        // which expects exactly one event.
        if (deviceIndex >= 0)
            detach();
        dispatcher->release();
        // No main loop runs in these tests, so the autorelease pool is emptied by hand.
        AutoreleasePool::getCurrentPool()->clear();
    }

    // What the game's event pump does with the controller events.
    void pump()
    {
        // SDL polls the joysticks here; a virtual button or axis that was set before becomes an
        // event only now.
        SDL_PumpEvents();
        SDL_Event e;
        // The range runs from axis motion through buttons and device changes to the sensors.
        // Events of other types stay in the queue.
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERSENSORUPDATE) > 0) {
            if (dispatcher)
                dispatchSDLEvent(e, dispatcher, Size(480, 320));
        }
        // The same input also arrives as raw joystick events. They are dropped so that they don't
        // pile up in the queue.
        SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYBATTERYUPDATED);
    }

    // Returns null unless exactly one "connected" event came. On success `joystick` is set and
    // `heard` is empty again, so a test sees only what it causes itself.
    Controller* attach()
    {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // With the full number of axes and buttons, the pad's own indices equal SDL's controller
        // enums. The tests rely on this when they pass those enums to the virtual joystick calls.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(deviceIndex, 0) << SDL_GetError();
        heard.clear();
        pump();
        if (heard.size() != 1 || heard[0].what != "connected")
            return nullptr;
        Controller* controller = heard[0].controller;
        // SDL finds a joystick by instance id only once it is open, so this works only after the
        // pump has let the engine open the pad. The handle is borrowed and not closed here.
        joystick = SDL_JoystickFromInstanceID(controller->getDeviceId());
        heard.clear();
        return controller;
    }

    void detach()
    {
        SDL_JoystickDetachVirtual(deviceIndex);
        // Back to -1, or TearDown would detach a second time.
        deviceIndex = -1;
        joystick = nullptr;
        pump();
    }

    // One callback as it was heard. Connecting and disconnecting carry no key and are noted with
    // 0. The controller takes part in the comparison, so an event from the wrong pad doesn't
    // match.
    struct Heard {
        std::string what;
        int key;
        Controller* controller;
        bool operator==(const Heard& o) const { return what == o.what && key == o.key && controller == o.controller; }
    };

    EventDispatcher* dispatcher = nullptr;
    std::vector<Heard> heard;
    // SDL's device index, needed for detaching; -1 means no pad is plugged in. It is not the
    // instance id that the controller reports as its device id.
    int deviceIndex = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(ControllerTest, PlugInAndOut)
{
    Controller* pad = attach();
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->isConnected());
    EXPECT_EQ(pad->getDeviceName(), "Test pad");
    ASSERT_EQ(Controller::getAllController().size(), 1u);
    EXPECT_EQ(Controller::getAllController()[0], pad);

    // Unplugged with A held: the release comes first, then the goodbye.
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    pump();
    detach();
    // `heard` was not cleared after the press, so the press may stand in it too. That is why the
    // list is searched for the release instead of being compared as a whole.
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), (Heard{"disconnected", 0, pad}));
    EXPECT_NE(std::find(heard.begin(), heard.end(), Heard{"up", Controller::BUTTON_A, pad}), heard.end());
    EXPECT_FALSE(pad->isConnected());
    EXPECT_TRUE(Controller::getAllController().empty());
    EXPECT_FALSE(pad->getKeyStatus(Controller::BUTTON_A).isPressed); // still safe to ask

    // Plugged in again: a new controller; the old pointer stays valid.
    heard.clear();
    Controller* again = attach();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, pad);
    EXPECT_FALSE(pad->isConnected());
    EXPECT_EQ(Controller::getControllerByDeviceId(again->getDeviceId()), again);
}

TEST_F(ControllerTest, ButtonsArriveAtTheGameCodes)
{
    Controller* pad = attach();
    ASSERT_NE(pad, nullptr);
    // Plain numbers pin the codes: renumbering the engine's constants would fail here. X and Y are
    // the exception, as they follow the constants.
    const struct {
        SDL_GameControllerButton button;
        int code;
    } table[] = {
        {SDL_CONTROLLER_BUTTON_A, 1004},          {SDL_CONTROLLER_BUTTON_B, 1005},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 1010},    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1011},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1012},  {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1013},
        {SDL_CONTROLLER_BUTTON_START, 1021},      {SDL_CONTROLLER_BUTTON_BACK, 1022},
        {SDL_CONTROLLER_BUTTON_GUIDE, 1023},      {SDL_CONTROLLER_BUTTON_X, Controller::BUTTON_X},
        {SDL_CONTROLLER_BUTTON_Y, Controller::BUTTON_Y},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(row.button));
        heard.clear();
        SDL_JoystickSetVirtualButton(joystick, row.button, 1);
        pump();
        EXPECT_EQ(heard, (std::vector<Heard>{{"down", row.code, pad}}));
        EXPECT_TRUE(pad->getKeyStatus(row.code).isPressed);
        EXPECT_EQ(pad->getKeyStatus(row.code).value, 1.0f);

        heard.clear();
        SDL_JoystickSetVirtualButton(joystick, row.button, 0);
        // SDL holds back the guide button's release for a quarter second.
        for (int waited = 0; heard.empty() && waited < 1000; waited += 10) {
            // An ordinary release is heard on the first round without any delay. The guide button
            // needs roughly 25 rounds of 10 ms; after 100 rounds, about a second, the loop gives
            // up and the comparison below fails.
            pump();
            if (heard.empty())
                SDL_Delay(10);
        }
        EXPECT_EQ(heard, (std::vector<Heard>{{"up", row.code, pad}}));
        EXPECT_FALSE(pad->getKeyStatus(row.code).isPressed);
    }
    EXPECT_FALSE(pad->getKeyStatus(42).isPressed); // not a key: reads released
}

TEST_F(ControllerTest, AxesAreFloatsWithYDownwards)
{
    Controller* pad = attach();
    ASSERT_NE(pad, nullptr);
    const struct {
        SDL_GameControllerAxis axis;
        Sint16 raw;
        int code;
        float value;
    } table[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, 1000, 1.0f},
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, 1000, -1.0f},
        {SDL_CONTROLLER_AXIS_LEFTY, 16384, 1001, 0.5f}, // pushed down
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, 1001, -1.0f}, // pushed up
        {SDL_CONTROLLER_AXIS_RIGHTX, -16384, 1002, -0.5f},
        {SDL_CONTROLLER_AXIS_RIGHTY, 32767, 1003, 1.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, Controller::AXIS_RIGHT_TRIGGER, 1.0f},
    };
    // SDL reports an axis only when its value changes, so rows that share an axis need different
    // raw values, as 32767 and then -32768 for the left stick's x.
    for (const auto& row : table) {
        SCOPED_TRACE(SDL_GameControllerGetStringForAxis(row.axis));
        heard.clear();
        SDL_JoystickSetVirtualAxis(joystick, row.axis, row.raw);
        pump();
        ASSERT_EQ(heard, (std::vector<Heard>{{"axis", row.code, pad}}));
        // The tolerance covers the uneven raw range: 16384 / 32767 is 0.50002, not exactly 0.5.
        EXPECT_NEAR(pad->getKeyStatus(row.code).value, row.value, 0.001f);
        EXPECT_TRUE(pad->getKeyStatus(row.code).isAnalog);
    }
    // A stick never reads beyond -1..1.
    EXPECT_GE(pad->getKeyStatus(1001).value, -1.0f);
}

} // namespace
