/*
 * Pairs two assignable key callbacks with the KEYBOARD listener type, overriding the base
 * listener's availability and event hooks.
 */
#pragma once

#include <functional>

#include "EventKeyboard.h"
#include "EventListener.h"

namespace cocos2d {

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();

    // Empty until assigned; calling an empty std::function throws std::bad_function_call.
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

    bool checkAvailable() const override;
    bool init() { return true; }

    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}

protected:
    void onEvent(Event* event) override;
};

} // namespace cocos2d
