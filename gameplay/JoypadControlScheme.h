#pragma once

#include <functional>

#include "Vec2.h"
#include "gameplay/ControlScheme.h"

namespace cocos2d {
class Controller;
class EventListenerController;
} // namespace cocos2d

// The left stick steers (its direction the heading, its length through
// x ^ 0.6 the throttle, nothing under 0.15); button A uses the special
// action. Losing the gamepad in control is reported.
class JoypadControlScheme : public ControlScheme {
public:
    explicit JoypadControlScheme(ControlSchemeActionListener* listener);
    ~JoypadControlScheme() override;

    // Control comes (back): the stick is read where it stands now, not
    // where it was when the last event reached a scheme in control.
    void reset() override;
    void update(float dt) override;
    void onConnected(cocos2d::Controller* controller);
    void onDisconnected(cocos2d::Controller* controller);
    void onKeyDown(cocos2d::Controller* controller, int key);
    void onAxisEvent(cocos2d::Controller* controller, int key);

    cocos2d::Controller* controller = nullptr; // the last one heard from
    bool specialPending = false;
    const float deadZone = 0.15f;
    std::function<float(float)> responseCurve = controlResponseCurve;
    cocos2d::Vec2 stick; // y up

private:
    cocos2d::EventListenerController* listener; // retained
};
