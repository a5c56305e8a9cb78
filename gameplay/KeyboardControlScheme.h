#pragma once

#include "EventKeyboard.h"
#include "gameplay/ControlScheme.h"

namespace cocos2d {
class EventListenerKeyboard;
}

// Arrows or WASD: up/W thrusts (the throttle coasts down over 1.2 s when
// released), down/S stops, left/right turn ahead of the body's angle with a
// short ramp, Shift, Ctrl or Space use the special action.
class KeyboardControlScheme : public ControlScheme {
public:
    explicit KeyboardControlScheme(ControlSchemeActionListener* listener);
    ~KeyboardControlScheme() override;

    void reset() override;
    void update(float dt) override;
    void onKeyPressed(cocos2d::EventKeyboard::KeyCode key);
    void onKeyReleased(cocos2d::EventKeyboard::KeyCode key);
    // +1 left, -1 right, 0 none; both held: the one pressed last.
    int getTurnDirection() const;

    const float turnStep = 0.25f;
    const float turnRampTime = 0.15f;
    const float coastTime = 1.2f;
    float turnTimer = 0.0f;
    float coastTimer = 0.0f;
    bool thrust = false, stop = false, special = false, left = false, right = false, leftPressedLast = false;

private:
    cocos2d::EventListenerKeyboard* listener; // retained
};
