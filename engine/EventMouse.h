#pragma once

#include "Event.h"
#include "Vec2.h"

namespace cocos2d {

// A mouse button, move or wheel event. The cursor position is in points
// with x from the left edge of the view and y 0 at the top edge, negative
// downwards: the point in the scene is (cursor x, cursor y + view height).
class EventMouse : public Event {
public:
    enum class MouseEventType {
        MOUSE_NONE,
        MOUSE_DOWN,
        MOUSE_UP,
        MOUSE_MOVE,
        MOUSE_SCROLL,
    };

    // Plain numbers on purpose: button 0 is the left one.
    enum MouseButton : int {
        BUTTON_UNSET = -1,
        BUTTON_LEFT = 0,
        BUTTON_RIGHT = 1,
        BUTTON_MIDDLE = 2,
        BUTTON_4 = 3,
        BUTTON_5 = 4,
    };

    explicit EventMouse(MouseEventType mouseEventType)
        : Event(Type::MOUSE), _mouseEventType(mouseEventType) {}

    MouseEventType getMouseEventType() const { return _mouseEventType; }

    // viewHeight is the height of the view in points, used by getLocation.
    void setCursorPosition(float x, float y, float viewHeight)
    {
        _x = x;
        _y = y;
        _viewHeight = viewHeight;
    }
    float getCursorX() const { return _x; }
    float getCursorY() const { return _y; }
    // In scene space: y up from the bottom edge of the view.
    Vec2 getLocation() const { return Vec2(_x, _y + _viewHeight); }
    // In view space: y down from the top edge.
    Vec2 getLocationInView() const { return Vec2(_x, -_y); }

    void setMouseButton(MouseButton button) { _button = button; }
    MouseButton getMouseButton() const { return _button; }

    // Positive y when the wheel turns towards the user (content scrolls
    // down), positive x to the right.
    void setScrollData(float scrollX, float scrollY)
    {
        _scrollX = scrollX;
        _scrollY = scrollY;
    }
    float getScrollX() const { return _scrollX; }
    float getScrollY() const { return _scrollY; }

    // A move that says the pointer has left the view (to another window, or
    // off it), made for it by the engine rather than by the player moving
    // the mouse: it tells where the pointer went, and is no sign that
    // somebody picked the mouse up.
    void setLeavingView(bool leaving) { _leavingView = leaving; }
    bool isLeavingView() const { return _leavingView; }

private:
    MouseEventType _mouseEventType;
    MouseButton _button = BUTTON_UNSET;
    float _x = 0.0f, _y = 0.0f, _viewHeight = 0.0f;
    float _scrollX = 0.0f, _scrollY = 0.0f;
    bool _leavingView = false;
};

} // namespace cocos2d
