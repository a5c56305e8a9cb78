#pragma once

#include <functional>

#include "gameplay/ControlScheme.h"

namespace cocos2d {
class EventListenerMouse;
class EventMouse;
} // namespace cocos2d

// The pointer steers: its direction from the view's centre is the heading,
// its distance (past a small dead zone, over a tenth of the view's height)
// the throttle; the left button uses the special action.
class MouseControlScheme : public ControlScheme {
public:
    explicit MouseControlScheme(ControlSchemeActionListener* listener);
    ~MouseControlScheme() override;

    void reset() override;
    void update(float dt) override;
    void onMouseDown(cocos2d::EventMouse* event);
    void onMouseMove(cocos2d::EventMouse* event);

    // Engine mouse coordinates: x from the left edge, y 0 at the top and
    // negative downwards.
    float pointerX = -1.0f, pointerY = -1.0f;
    bool clickPending = false;
    const float deadZoneFraction = 0.05f;
    const float rangeFraction = 0.2f;
    std::function<float(float)> responseCurve = controlResponseCurve;

private:
    cocos2d::EventListenerMouse* listener; // retained
};
