/*
 * Puts four assignable mouse callbacks under the MOUSE listener type, overriding the base
 * listener's hooks.
 */
#pragma once

#include <functional>

#include "EventListener.h"
#include "EventMouse.h"

namespace cocos2d {

class EventListenerMouse : public EventListener {
public:
    static EventListenerMouse* create();

    std::function<void(EventMouse*)> onMouseDown;
    std::function<void(EventMouse*)> onMouseUp;
    std::function<void(EventMouse*)> onMouseMove;
    std::function<void(EventMouse*)> onMouseScroll;

    bool checkAvailable() const override;
    bool init() { return true; }

    EventListenerMouse() : EventListener(Type::MOUSE) {}

protected:
    // Arrives as a base Event, while the callbacks take an EventMouse, so a downcast must come
    // between.
    void onEvent(Event* event) override;
};

} // namespace cocos2d
