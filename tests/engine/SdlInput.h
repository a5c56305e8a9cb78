#pragma once

// Input for tests as SDL delivers it: keys, mouse buttons and touches
// handed to the engine's translation, and a virtual gamepad whose events
// come through SDL's own queue like a real one's.

#include <gtest/gtest.h>

#include <SDL.h>

#include "Controller.h"
#include "InputTranslator.h"

namespace sdl_input {

inline void key(Uint32 type, SDL_Scancode scancode, Uint32 windowId = 0)
{
    SDL_Event e{};
    e.type = type;
    e.key.windowID = windowId;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    cocos2d::dispatchSDLEvent(e);
}

inline void tapKey(SDL_Scancode scancode, Uint32 windowId = 0)
{
    key(SDL_KEYDOWN, scancode, windowId);
    key(SDL_KEYUP, scancode, windowId);
}

// A left-button event at window pixel (x, y), y down from the top.
inline void mouseButton(Uint32 type, int x, int y, Uint32 windowId = 0)
{
    SDL_Event e{};
    e.type = type;
    e.button.windowID = windowId;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    cocos2d::dispatchSDLEvent(e);
}

// A finger down and up in the middle of the window.
inline void touchOnce()
{
    for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 1;
        e.tfinger.x = 0.5f;
        e.tfinger.y = 0.5f;
        cocos2d::dispatchSDLEvent(e);
    }
}

// SDL's virtual joystick typed as a game controller. Needs
// SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS under a window without focus.
class VirtualPad {
public:
    ~VirtualPad()
    {
        if (deviceIndex >= 0)
            detach();
    }

    // The controller events waiting in SDL's queue, as the window's event
    // pump hands them on.
    static void pump()
    {
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERSENSORUPDATE) > 0)
            cocos2d::dispatchSDLEvent(e);
        SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYBATTERYUPDATED);
    }
    void attach()
    {
        cocos2d::Controller::startDiscoveryController();
        pump();
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(deviceIndex, 0) << SDL_GetError();
        pump();
        ASSERT_FALSE(cocos2d::Controller::getAllController().empty());
        joystick = SDL_JoystickFromInstanceID(cocos2d::Controller::getAllController().back()->getDeviceId());
    }
    void detach()
    {
        SDL_JoystickDetachVirtual(deviceIndex);
        deviceIndex = -1;
        joystick = nullptr;
        pump();
    }
    bool isAttached() const { return deviceIndex >= 0; }
    void stick(Sint16 x, Sint16 y)
    {
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, x);
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, y);
        pump();
    }
    void button(SDL_GameControllerButton which)
    {
        SDL_JoystickSetVirtualButton(joystick, which, 1);
        pump();
        SDL_JoystickSetVirtualButton(joystick, which, 0);
        pump();
    }

    int deviceIndex = -1;
    SDL_Joystick* joystick = nullptr;
};

} // namespace sdl_input
