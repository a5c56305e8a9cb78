#include "VirtualGamepad.h"

#include <algorithm>

namespace showcase {

bool VirtualGamepad::attach()
{
    if (joystick)
        return true;
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Showcase virtual pad";
    deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
    if (deviceIndex < 0)
        return false;
    // Our own handle to set its state; the engine opens its own controller.
    joystick = SDL_JoystickOpen(deviceIndex);
    if (!joystick) {
        SDL_JoystickDetachVirtual(deviceIndex);
        deviceIndex = -1;
        return false;
    }
    return true;
}

void VirtualGamepad::detach()
{
    if (!joystick)
        return;
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    SDL_JoystickDetachVirtual(deviceIndex);
    deviceIndex = -1;
}

void VirtualGamepad::setLeftStick(float x, float y)
{
    if (!joystick)
        return;
    auto axis = [](float v) { return static_cast<Sint16>(std::clamp(v, -1.0f, 1.0f) * 32767.0f); };
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, axis(x));
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, axis(y));
}

void VirtualGamepad::setButton(SDL_GameControllerButton button, bool down)
{
    if (joystick)
        SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
}

} // namespace showcase
