/*
 * Keeps the registry of game controllers and answers look-ups by tag, device id and key code. The
 * look-ups search only the connected list, while the owned list decides lifetime: its controllers
 * are deleted when the registry is destroyed at program exit.
 */
#include "Controller.h"

#include <SDL.h>

#include "Log.h"

namespace cocos2d {

Controller::Registry& Controller::registry()
{
    static Registry instance;
    return instance;
}

Controller::Registry::~Registry()
{
    // SDL may be shut down by now: the handles are left to it.
    for (Controller* controller : owned)
        delete controller;
}

Controller::Controller(_SDL_GameController* handle, int deviceId, const std::string& name)
    : _handle(handle), _deviceId(deviceId), _deviceName(name)
{
    // Keys are numbered without gaps from JOYSTICK_LEFT_X, so the code minus 1000 is the index:
    // BUTTON_A, 1004, lands in slot 4. The four stick axes come first, hence the single
    // comparison.
    for (int key = JOYSTICK_LEFT_X; key < KEY_MAX; ++key) {
        _status[key - JOYSTICK_LEFT_X].isAnalog =
            key <= JOYSTICK_RIGHT_Y || key == AXIS_LEFT_TRIGGER || key == AXIS_RIGHT_TRIGGER;
    }
}

Controller::~Controller() = default;

void Controller::startDiscoveryController()
{
    // Starting the subsystem announces the controllers already plugged in
    // as device-added events; hot-plugged ones follow the same way.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        log("Controller: game controllers are not available: %s", SDL_GetError());
}

const std::vector<Controller*>& Controller::getAllController()
{
    return registry().connected;
}

Controller* Controller::getControllerByTag(int tag)
{
    // Tags start at -1 and may repeat; the controller connected first wins.
    for (Controller* controller : registry().connected) {
        if (controller->_tag == tag)
            return controller;
    }
    return nullptr;
}

Controller* Controller::getControllerByDeviceId(int deviceId)
{
    for (Controller* controller : registry().connected) {
        if (controller->_deviceId == deviceId)
            return controller;
    }
    return nullptr;
}

const Controller::KeyStatus& Controller::getKeyStatus(int keyCode) const
{
    // Static because a reference to it is returned and must outlive the call.
    static const KeyStatus released;
    if (!isValidKey(keyCode))
        return released;
    return _status[keyCode - JOYSTICK_LEFT_X];
}

} // namespace cocos2d
