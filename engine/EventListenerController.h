#pragma once

#include <functional>

#include "EventListener.h"

namespace cocos2d {

class Controller;

// Game controller events. Key codes are Controller::Key values; the new
// value of a button or axis is in controller->getKeyStatus(keyCode).
class EventListenerController : public EventListener {
public:
    static EventListenerController* create();

    std::function<void(Controller*, Event*)> onConnected;
    std::function<void(Controller*, Event*)> onDisconnected;
    std::function<void(Controller*, int, Event*)> onKeyDown;
    std::function<void(Controller*, int, Event*)> onKeyUp;
    std::function<void(Controller*, int, Event*)> onAxisEvent;

    bool checkAvailable() const override;
    bool init() { return true; }

    EventListenerController() : EventListener(Type::GAME_CONTROLLER) {}

protected:
    void onEvent(Event* event) override;
};

} // namespace cocos2d
