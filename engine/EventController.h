#pragma once

#include "Event.h"

namespace cocos2d {

class Controller;

// A game controller connecting or disconnecting, a button changing, or
// an axis moving. The new state is already in the controller's key status.
class EventController : public Event {
public:
    enum class ControllerEventType {
        CONNECTION,
        BUTTON_STATUS_CHANGED,
        AXIS_STATUS_CHANGED,
    };

    EventController(ControllerEventType type, Controller* controller, int keyCode)
        : Event(Type::GAME_CONTROLLER), _controllerEventType(type), _controller(controller), _keyCode(keyCode) {}
    EventController(ControllerEventType type, Controller* controller, bool connected)
        : Event(Type::GAME_CONTROLLER), _controllerEventType(type), _controller(controller), _connected(connected) {}

    ControllerEventType getControllerEventType() const { return _controllerEventType; }
    Controller* getController() const { return _controller; }
    int getKeyCode() const { return _keyCode; }
    bool isConnected() const { return _connected; }

private:
    ControllerEventType _controllerEventType;
    Controller* _controller;
    int _keyCode = 0;
    bool _connected = false;
};

} // namespace cocos2d
