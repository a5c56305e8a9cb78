// The four listener kinds: each picks the callback that matches its event.
#include "EventListener.h"

#include "Controller.h"
#include "EventController.h"
#include "EventKeyboard.h"
#include "EventListenerController.h"
#include "EventListenerKeyboard.h"
#include "EventListenerMouse.h"
#include "EventListenerTouch.h"
#include "EventMouse.h"

namespace cocos2d {

// ---- keyboard ----

EventListenerKeyboard* EventListenerKeyboard::create()
{
    // The new listener is autoreleased, so it lives on only if something retains it, as the
    // dispatcher does while it is added.
    return createAutoreleased<EventListenerKeyboard>();
}

// Adding a listener to the dispatcher doesn't consult this; one with neither callback can be
// registered and simply ignores its events.
bool EventListenerKeyboard::checkAvailable() const
{
    return onKeyPressed || onKeyReleased;
}

void EventListenerKeyboard::onEvent(Event* event)
{
    // The cast is unchecked: it relies on the dispatcher sending KEYBOARD events only to listeners
    // of type KEYBOARD.
    auto* key = static_cast<EventKeyboard*>(event);
    if (key->isPressed()) {
        if (onKeyPressed)
            onKeyPressed(key->getKeyCode(), event);
    } else if (onKeyReleased) {
        onKeyReleased(key->getKeyCode(), event);
    }
}

// ---- mouse ----

EventListenerMouse* EventListenerMouse::create()
{
    return createAutoreleased<EventListenerMouse>();
}

bool EventListenerMouse::checkAvailable() const
{
    return onMouseDown || onMouseUp || onMouseMove || onMouseScroll;
}

void EventListenerMouse::onEvent(Event* event)
{
    auto* mouse = static_cast<EventMouse*>(event);
    // Points at the member instead of copying the std::function, and stays null for MOUSE_NONE.
    const std::function<void(EventMouse*)>* callback = nullptr;
    switch (mouse->getMouseEventType()) {
    case EventMouse::MouseEventType::MOUSE_DOWN: callback = &onMouseDown; break;
    case EventMouse::MouseEventType::MOUSE_UP: callback = &onMouseUp; break;
    case EventMouse::MouseEventType::MOUSE_MOVE: callback = &onMouseMove; break;
    case EventMouse::MouseEventType::MOUSE_SCROLL: callback = &onMouseScroll; break;
    case EventMouse::MouseEventType::MOUSE_NONE: break;
    }
    // Both tests are needed: the pointer is null for MOUSE_NONE, and calling an empty
    // std::function would throw.
    if (callback && *callback)
        (*callback)(mouse);
}

// ---- game controller ----

EventListenerController* EventListenerController::create()
{
    return createAutoreleased<EventListenerController>();
}

bool EventListenerController::checkAvailable() const
{
    return onConnected || onDisconnected || onKeyDown || onKeyUp || onAxisEvent;
}

void EventListenerController::onEvent(Event* event)
{
    auto* pad = static_cast<EventController*>(event);
    Controller* controller = pad->getController();
    switch (pad->getControllerEventType()) {
    case EventController::ControllerEventType::CONNECTION:
        // The flag is set only by the EventController constructor that takes a bool. A CONNECTION
        // event built with an int key code keeps it false and would arrive here as a
        // disconnection.
        if (pad->isConnected()) {
            if (onConnected)
                onConnected(controller, event);
        } else if (onDisconnected) {
            onDisconnected(controller, event);
        }
        break;
    case EventController::ControllerEventType::BUTTON_STATUS_CHANGED:
        // The event carries just the key code, and press or release is read from the controller
        // now. The key status must therefore be updated before dispatch, or a press would call
        // onKeyUp.
        if (controller->getKeyStatus(pad->getKeyCode()).isPressed) {
            if (onKeyDown)
                onKeyDown(controller, pad->getKeyCode(), event);
        } else if (onKeyUp) {
            onKeyUp(controller, pad->getKeyCode(), event);
        }
        break;
    case EventController::ControllerEventType::AXIS_STATUS_CHANGED:
        if (onAxisEvent)
            onAxisEvent(controller, pad->getKeyCode(), event);
        break;
    }
}

// ---- touch ----

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create()
{
    return createAutoreleased<EventListenerTouchOneByOne>();
}

bool EventListenerTouchOneByOne::checkAvailable() const
{
    // Without a began callback no finger is ever claimed.
    return static_cast<bool>(onTouchBegan);
}

// Needed because the base method is pure virtual. dispatchTouchEvent calls the touch callbacks
// directly, since it has to record which touch ids onTouchBegan claimed.
void EventListenerTouchOneByOne::onEvent(Event*)
{
    // Touches are handed out finger by finger by the dispatcher.
}

} // namespace cocos2d
