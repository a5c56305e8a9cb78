#pragma once

#include "Event.h"

namespace cocos2d {

// A key going down or up. Held keys don't repeat: one press, one release.
class EventKeyboard : public Event {
public:
    // The game's key numbers. Keys not named here still arrive, with a
    // value of KEY_OTHER_BASE + their SDL scancode, which collides with
    // none of these.
    enum class KeyCode : int {
        KEY_NONE = 0,
        KEY_PAUSE = 1,
        KEY_SCROLL_LOCK = 2,
        KEY_PRINT = 3,
        KEY_SYSREQ = 4,
        KEY_BREAK = 5,
        KEY_ESCAPE = 6,
        KEY_BACKSPACE = 7,
        KEY_TAB = 8,
        KEY_CAPS_LOCK = 11,
        KEY_SHIFT = 12, // the left or only Shift
        KEY_LEFT_SHIFT = 12,
        KEY_RIGHT_SHIFT = 13,
        KEY_CTRL = 14, // the left or only Ctrl
        KEY_LEFT_CTRL = 14,
        KEY_RIGHT_CTRL = 15,
        KEY_ALT = 16,
        KEY_LEFT_ALT = 16,
        KEY_RIGHT_ALT = 17,
        KEY_MENU = 18,
        KEY_HYPER = 19, // the "Windows" key
        KEY_INSERT = 20,
        KEY_HOME = 21,
        KEY_PG_UP = 22,
        KEY_DELETE = 23,
        KEY_END = 24,
        KEY_PG_DOWN = 25,
        KEY_LEFT_ARROW = 26,
        KEY_RIGHT_ARROW = 27,
        KEY_UP_ARROW = 28,
        KEY_DOWN_ARROW = 29,
        KEY_NUM_LOCK = 30,
        KEY_KP_PLUS = 31,
        KEY_KP_MINUS = 32,
        KEY_KP_MULTIPLY = 33,
        KEY_KP_DIVIDE = 34,
        KEY_KP_ENTER = 35, // Return arrives as this one too
        KEY_ENTER = 35,
        KEY_RETURN = 35,
        KEY_KP_HOME = 36,
        KEY_KP_UP = 37,
        KEY_KP_PG_UP = 38,
        KEY_KP_LEFT = 39,
        KEY_KP_FIVE = 40,
        KEY_KP_RIGHT = 41,
        KEY_KP_END = 42,
        KEY_KP_DOWN = 43,
        KEY_KP_PG_DOWN = 44,
        KEY_KP_INSERT = 45,
        KEY_KP_DELETE = 46,
        KEY_F1 = 47,
        KEY_F2 = 48,
        KEY_F3 = 49,
        KEY_F4 = 50,
        KEY_F5 = 51,
        KEY_F6 = 52,
        KEY_F7 = 53,
        KEY_F8 = 54,
        KEY_F9 = 55,
        KEY_F10 = 56,
        KEY_F11 = 57,
        KEY_F12 = 58,
        KEY_SPACE = 59,
        KEY_APOSTROPHE = 66,
        KEY_COMMA = 71,
        KEY_MINUS = 72,
        KEY_PERIOD = 73,
        KEY_SLASH = 74,
        KEY_0 = 76,
        KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9,
        KEY_SEMICOLON = 87,
        KEY_EQUAL = 89,
        KEY_LEFT_BRACKET = 117,
        KEY_BACK_SLASH = 118,
        KEY_RIGHT_BRACKET = 119,
        KEY_GRAVE = 123,
        KEY_A = 124,
        KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
        KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y,
        KEY_Z, // 149
        KEY_OTHER_BASE = 0x10000,
    };

    EventKeyboard(KeyCode keyCode, bool isPressed)
        : Event(Type::KEYBOARD), _keyCode(keyCode), _isPressed(isPressed) {}

    KeyCode getKeyCode() const { return _keyCode; }
    bool isPressed() const { return _isPressed; }

private:
    KeyCode _keyCode;
    bool _isPressed;
};

} // namespace cocos2d
