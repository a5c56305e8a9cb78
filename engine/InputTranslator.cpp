// SDL input events in, engine events out.
#include "InputTranslator.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "Controller.h"
#include "Director.h"
#include "EventController.h"
#include "EventDispatcher.h"
#include "EventKeyboard.h"
#include "EventMouse.h"
#include "EventTouch.h"
#include "Log.h"
#include "Touch.h"

namespace cocos2d {

namespace {

using KeyCode = EventKeyboard::KeyCode;

// Keys by physical position (scancode), so the movement keys sit where a
// QWERTY keyboard has them whatever the layout.
const std::array<KeyCode, SDL_NUM_SCANCODES>& keyTable()
{
    // Built by the lambda on the first call and reused afterwards, so a key event costs one array
    // lookup.
    static const std::array<KeyCode, SDL_NUM_SCANCODES> table = [] {
        std::array<KeyCode, SDL_NUM_SCANCODES> t{};
        // Gives all scancodes a code of their own first, KEY_OTHER_BASE plus the scancode, so a
        // key not named below still reaches listeners and can be told from other keys. The named
        // keys then overwrite their entries, so this loop has to run before them.
        for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
            t[sc] = static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_OTHER_BASE) + sc);
        auto set = [&t](SDL_Scancode sc, KeyCode code) { t[sc] = code; };
        // Counts on the letters being consecutive in both enumerations: i = 2 pairs SDL_SCANCODE_C
        // with KEY_A + 2.
        for (int i = 0; i < 26; ++i)
            set(static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_A) + i));
        // SDL orders the digit row 1..9, 0.
        for (int i = 0; i < 9; ++i)
            set(static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i), static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_1) + i));
        set(SDL_SCANCODE_0, KeyCode::KEY_0);
        // Stops at F12 because SDL numbers F13 and up in a separate block; those keep their
        // fallback codes.
        for (int i = 0; i < 12; ++i)
            set(static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i), static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_F1) + i));
        set(SDL_SCANCODE_PAUSE, KeyCode::KEY_PAUSE);
        set(SDL_SCANCODE_SCROLLLOCK, KeyCode::KEY_SCROLL_LOCK);
        set(SDL_SCANCODE_PRINTSCREEN, KeyCode::KEY_PRINT);
        set(SDL_SCANCODE_SYSREQ, KeyCode::KEY_SYSREQ);
        set(SDL_SCANCODE_ESCAPE, KeyCode::KEY_ESCAPE);
        set(SDL_SCANCODE_BACKSPACE, KeyCode::KEY_BACKSPACE);
        set(SDL_SCANCODE_TAB, KeyCode::KEY_TAB);
        set(SDL_SCANCODE_RETURN, KeyCode::KEY_KP_ENTER); // one Enter for the menus
        set(SDL_SCANCODE_KP_ENTER, KeyCode::KEY_KP_ENTER);
        set(SDL_SCANCODE_CAPSLOCK, KeyCode::KEY_CAPS_LOCK);
        set(SDL_SCANCODE_LSHIFT, KeyCode::KEY_LEFT_SHIFT);
        set(SDL_SCANCODE_RSHIFT, KeyCode::KEY_RIGHT_SHIFT);
        set(SDL_SCANCODE_LCTRL, KeyCode::KEY_LEFT_CTRL);
        set(SDL_SCANCODE_RCTRL, KeyCode::KEY_RIGHT_CTRL);
        set(SDL_SCANCODE_LALT, KeyCode::KEY_LEFT_ALT);
        set(SDL_SCANCODE_RALT, KeyCode::KEY_RIGHT_ALT);
        set(SDL_SCANCODE_APPLICATION, KeyCode::KEY_MENU);
        set(SDL_SCANCODE_LGUI, KeyCode::KEY_HYPER);
        set(SDL_SCANCODE_INSERT, KeyCode::KEY_INSERT);
        set(SDL_SCANCODE_HOME, KeyCode::KEY_HOME);
        set(SDL_SCANCODE_PAGEUP, KeyCode::KEY_PG_UP);
        set(SDL_SCANCODE_DELETE, KeyCode::KEY_DELETE);
        set(SDL_SCANCODE_END, KeyCode::KEY_END);
        set(SDL_SCANCODE_PAGEDOWN, KeyCode::KEY_PG_DOWN);
        set(SDL_SCANCODE_LEFT, KeyCode::KEY_LEFT_ARROW);
        set(SDL_SCANCODE_RIGHT, KeyCode::KEY_RIGHT_ARROW);
        set(SDL_SCANCODE_UP, KeyCode::KEY_UP_ARROW);
        set(SDL_SCANCODE_DOWN, KeyCode::KEY_DOWN_ARROW);
        set(SDL_SCANCODE_NUMLOCKCLEAR, KeyCode::KEY_NUM_LOCK);
        set(SDL_SCANCODE_KP_PLUS, KeyCode::KEY_KP_PLUS);
        set(SDL_SCANCODE_KP_MINUS, KeyCode::KEY_KP_MINUS);
        set(SDL_SCANCODE_KP_MULTIPLY, KeyCode::KEY_KP_MULTIPLY);
        set(SDL_SCANCODE_KP_DIVIDE, KeyCode::KEY_KP_DIVIDE);
        set(SDL_SCANCODE_KP_7, KeyCode::KEY_KP_HOME);
        set(SDL_SCANCODE_KP_8, KeyCode::KEY_KP_UP);
        set(SDL_SCANCODE_KP_9, KeyCode::KEY_KP_PG_UP);
        set(SDL_SCANCODE_KP_4, KeyCode::KEY_KP_LEFT);
        set(SDL_SCANCODE_KP_5, KeyCode::KEY_KP_FIVE);
        set(SDL_SCANCODE_KP_6, KeyCode::KEY_KP_RIGHT);
        set(SDL_SCANCODE_KP_1, KeyCode::KEY_KP_END);
        set(SDL_SCANCODE_KP_2, KeyCode::KEY_KP_DOWN);
        set(SDL_SCANCODE_KP_3, KeyCode::KEY_KP_PG_DOWN);
        set(SDL_SCANCODE_KP_0, KeyCode::KEY_KP_INSERT);
        set(SDL_SCANCODE_KP_PERIOD, KeyCode::KEY_KP_DELETE);
        set(SDL_SCANCODE_SPACE, KeyCode::KEY_SPACE);
        set(SDL_SCANCODE_APOSTROPHE, KeyCode::KEY_APOSTROPHE);
        set(SDL_SCANCODE_COMMA, KeyCode::KEY_COMMA);
        set(SDL_SCANCODE_MINUS, KeyCode::KEY_MINUS);
        set(SDL_SCANCODE_PERIOD, KeyCode::KEY_PERIOD);
        set(SDL_SCANCODE_SLASH, KeyCode::KEY_SLASH);
        set(SDL_SCANCODE_SEMICOLON, KeyCode::KEY_SEMICOLON);
        set(SDL_SCANCODE_EQUALS, KeyCode::KEY_EQUAL);
        set(SDL_SCANCODE_LEFTBRACKET, KeyCode::KEY_LEFT_BRACKET);
        set(SDL_SCANCODE_BACKSLASH, KeyCode::KEY_BACK_SLASH);
        set(SDL_SCANCODE_RIGHTBRACKET, KeyCode::KEY_RIGHT_BRACKET);
        set(SDL_SCANCODE_GRAVE, KeyCode::KEY_GRAVE);
        return t;
    }();
    return table;
}

// Maps SDL's button number to the engine's code. KEY_NONE means the button has no counterpart, and
// callers must test for it before they use the code as an index into the controller's status
// array.
int buttonCode(Uint8 sdlButton)
{
    switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A: return Controller::BUTTON_A;
    case SDL_CONTROLLER_BUTTON_B: return Controller::BUTTON_B;
    case SDL_CONTROLLER_BUTTON_X: return Controller::BUTTON_X;
    case SDL_CONTROLLER_BUTTON_Y: return Controller::BUTTON_Y;
    case SDL_CONTROLLER_BUTTON_BACK: return Controller::BUTTON_SELECT;
    case SDL_CONTROLLER_BUTTON_GUIDE: return Controller::BUTTON_PAUSE;
    case SDL_CONTROLLER_BUTTON_START: return Controller::BUTTON_START;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return Controller::BUTTON_LEFT_THUMBSTICK;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return Controller::BUTTON_RIGHT_THUMBSTICK;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Controller::BUTTON_LEFT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Controller::BUTTON_RIGHT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Controller::BUTTON_DPAD_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Controller::BUTTON_DPAD_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Controller::BUTTON_DPAD_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Controller::BUTTON_DPAD_RIGHT;
    case SDL_CONTROLLER_BUTTON_MISC1: return Controller::BUTTON_MISC;
    case SDL_CONTROLLER_BUTTON_PADDLE1: return Controller::BUTTON_PADDLE_1;
    case SDL_CONTROLLER_BUTTON_PADDLE2: return Controller::BUTTON_PADDLE_2;
    case SDL_CONTROLLER_BUTTON_PADDLE3: return Controller::BUTTON_PADDLE_3;
    case SDL_CONTROLLER_BUTTON_PADDLE4: return Controller::BUTTON_PADDLE_4;
    case SDL_CONTROLLER_BUTTON_TOUCHPAD: return Controller::BUTTON_TOUCHPAD;
    default: return Controller::KEY_NONE;
    }
}

// The axis counterpart of buttonCode, with the same KEY_NONE rule. Both kinds of code index one
// status array, counted from JOYSTICK_LEFT_X.
int axisCode(Uint8 sdlAxis)
{
    switch (sdlAxis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return Controller::JOYSTICK_LEFT_X;
    case SDL_CONTROLLER_AXIS_LEFTY: return Controller::JOYSTICK_LEFT_Y;
    case SDL_CONTROLLER_AXIS_RIGHTX: return Controller::JOYSTICK_RIGHT_X;
    case SDL_CONTROLLER_AXIS_RIGHTY: return Controller::JOYSTICK_RIGHT_Y;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return Controller::AXIS_LEFT_TRIGGER;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return Controller::AXIS_RIGHT_TRIGGER;
    default: return Controller::KEY_NONE;
    }
}

// SDL's raw axis range (-32768..32767) as -1..1; triggers come as 0..1.
float axisValue(Sint16 raw)
{
    // The negative side has one step more than the positive: -32768 / 32767 is slightly below -1
    // and gets clamped, while 32767 gives exactly 1.
    return std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
}

EventMouse::MouseButton mouseButton(Uint8 sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return EventMouse::BUTTON_LEFT;
    case SDL_BUTTON_RIGHT: return EventMouse::BUTTON_RIGHT;
    case SDL_BUTTON_MIDDLE: return EventMouse::BUTTON_MIDDLE;
    case SDL_BUTTON_X1: return EventMouse::BUTTON_4;
    case SDL_BUTTON_X2: return EventMouse::BUTTON_5;
    // SDL counts mouse buttons from 1, so further buttons shift down by one: SDL button 6 becomes
    // 5.
    default: return static_cast<EventMouse::MouseButton>(sdlButton - 1);
    }
}

} // namespace

// Keeps what translation needs between events: the cursor, the fingers
// down, and the controllers (whose private state it writes).
class InputTranslator {
public:
    // The one way in from outside the class. What has to last between events is static and has no
    // lock, so events must be fed in from one thread at a time.
    static void translate(const SDL_Event& event, EventDispatcher* dispatcher, const Size& viewSize);

private:
    // Window coordinates to points: p = w * scale - origin.
    struct View {
        // These defaults pass coordinates through unchanged, which is what remains when viewFor
        // finds no usable window.
        float scaleX = 1.0f, scaleY = 1.0f;
        float originX = 0.0f, originY = 0.0f;
        // The view size as handed in; placeCursor needs its height for the y axis.
        Size points;
    };
    static View viewFor(Uint32 windowId, const Size& viewSize);

    static void keyboard(const SDL_KeyboardEvent& key, EventDispatcher* dispatcher);
    static void mouse(const SDL_Event& event, EventDispatcher* dispatcher, const Size& viewSize);
    static void pointerLeft(const SDL_WindowEvent& leave, EventDispatcher* dispatcher, const Size& viewSize);
    // Gives a mouse event the cursor's position, in the view's points.
    static void placeCursor(EventMouse& event, Uint32 windowId, const Size& viewSize);
    static void touch(const SDL_TouchFingerEvent& finger, Uint32 type, EventDispatcher* dispatcher, const Size& viewSize);
    static void controllerAdded(int deviceIndex, EventDispatcher* dispatcher);
    static void controllerRemoved(SDL_JoystickID instance, EventDispatcher* dispatcher);
    static void controllerButton(const SDL_ControllerButtonEvent& button, EventDispatcher* dispatcher);
    static void controllerAxis(const SDL_ControllerAxisEvent& axis, EventDispatcher* dispatcher);

    // Where the pointer was last reported. Wheel events are placed with it, and pointerLeft
    // guesses the exit edge from it.
    static float s_cursorX, s_cursorY; // window coordinates
    // Keyed by device and finger together, since two touch devices may use the same finger id. The
    // map owns one reference to each Touch in it, given up when the finger lifts.
    static std::map<std::pair<SDL_TouchID, SDL_FingerID>, Touch*> s_fingers;
};

float InputTranslator::s_cursorX = 0.0f;
float InputTranslator::s_cursorY = 0.0f;
std::map<std::pair<SDL_TouchID, SDL_FingerID>, Touch*> InputTranslator::s_fingers;

// Works out how the picture lies in the window at this moment. It is asked afresh for each mouse
// event, so a resize or a new placement counts from the next event on. There are three cases: a
// renderer with its own viewport and scale, a renderer with a logical size, and plain stretching
// over the window.
InputTranslator::View InputTranslator::viewFor(Uint32 windowId, const Size& viewSize)
{
    View view;
    view.points = viewSize;
    SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    // Without a window or a positive view size there is no ratio to form, so the coordinates stay
    // as they are.
    if (!window || viewSize.width <= 0 || viewSize.height <= 0)
        return view;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    int logicalW = 0, logicalH = 0;
    if (renderer)
        SDL_RenderGetLogicalSize(renderer, &logicalW, &logicalH);
    // No logical size is set, so SDL hands out raw window coordinates and the placement has to be
    // undone here. Example: a 1000x600 window with 2000x1200 pixels, render scale 2 and an 800x600
    // picture at x 100 gives scaleX 2000 / 1000 / 2 = 1 and originX 100. Window x 100 then becomes
    // point 0, and 900 becomes 800.
    if (renderer && logicalW <= 0 && w > 0 && h > 0) {
        // Back through the placement the picture is drawn with: window
        // coordinates to pixels, pixels to the picture's points.
        SDL_Rect picture{};
        SDL_RenderGetViewport(renderer, &picture);
        float scaleX = 0.0f, scaleY = 0.0f;
        SDL_RenderGetScale(renderer, &scaleX, &scaleY);
        int pixelsWide = 0, pixelsHigh = 0;
        SDL_GetRendererOutputSize(renderer, &pixelsWide, &pixelsHigh);
        // A query that failed leaves its zeros behind, and the code goes on to the plain window
        // ratio below instead of dividing by them.
        if (picture.w > 0 && picture.h > 0 && scaleX > 0.0f && scaleY > 0.0f && pixelsWide > 0 && pixelsHigh > 0) {
            // The viewport is read in render units, already divided by the render scale. This
            // factor brings them to points and is 1 when the picture is as large as the view.
            const float toViewX = viewSize.width / static_cast<float>(picture.w);
            const float toViewY = viewSize.height / static_cast<float>(picture.h);
            // From window units to pixels (they differ on high-density displays), from pixels to
            // render units, then to points.
            view.scaleX = static_cast<float>(pixelsWide) / static_cast<float>(w) / scaleX * toViewX;
            view.scaleY = static_cast<float>(pixelsHigh) / static_cast<float>(h) / scaleY * toViewY;
            // The origin takes only the last factor because the viewport's corner is in render
            // units already.
            view.originX = static_cast<float>(picture.x) * toViewX;
            view.originY = static_cast<float>(picture.y) * toViewY;
            return view;
        }
    }
    if (logicalW > 0 && logicalH > 0) {
        // SDL has already mapped events into the logical size.
        w = logicalW;
        h = logicalH;
    }
    // The picture fills the whole area, so one ratio per axis is enough and the origin stays 0: a
    // view 960 wide in a window 1920 wide gives 0.5. A zero-sized window keeps the factor 1.
    if (w > 0 && h > 0) {
        view.scaleX = viewSize.width / static_cast<float>(w);
        view.scaleY = viewSize.height / static_cast<float>(h);
    }
    return view;
}

void InputTranslator::keyboard(const SDL_KeyboardEvent& key, EventDispatcher* dispatcher)
{
    if (key.repeat)
        return; // a held key is one press
    // The scancode indexes the table directly, so anything outside its range has to be dropped
    // first.
    const int sc = key.keysym.scancode;
    if (sc < 0 || sc >= SDL_NUM_SCANCODES)
        return;
    // The event lives on the stack for the length of the dispatch; a listener must copy what it
    // needs and not keep the address. The same goes for the other events made here.
    EventKeyboard event(keyTable()[sc], key.type == SDL_KEYDOWN);
    dispatcher->dispatchEvent(&event);
}

void InputTranslator::placeCursor(EventMouse& event, Uint32 windowId, const Size& viewSize)
{
    const View view = viewFor(windowId, viewSize);
    // Window y grows downwards. Negated, it is 0 at the picture's top edge and -600 at the bottom
    // of a picture 600 points high; the height goes along as the third argument. A pointer over
    // the bars or outside the window gives values beyond the picture, and they aren't clamped.
    event.setCursorPosition(s_cursorX * view.scaleX - view.originX, -(s_cursorY * view.scaleY - view.originY),
                            view.points.height);
}

// Stores the new position first and builds the event from the stored one, so a motion, a click and
// a scroll are all placed by the same code.
void InputTranslator::mouse(const SDL_Event& e, EventDispatcher* dispatcher, const Size& viewSize)
{
    using Type = EventMouse::MouseEventType;
    Uint32 windowId = 0;
    Type type = Type::MOUSE_NONE;
    switch (e.type) {
    case SDL_MOUSEMOTION:
        windowId = e.motion.windowID;
        s_cursorX = static_cast<float>(e.motion.x);
        s_cursorY = static_cast<float>(e.motion.y);
        type = Type::MOUSE_MOVE;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        windowId = e.button.windowID;
        s_cursorX = static_cast<float>(e.button.x);
        s_cursorY = static_cast<float>(e.button.y);
        type = e.type == SDL_MOUSEBUTTONDOWN ? Type::MOUSE_DOWN : Type::MOUSE_UP;
        break;
    // A wheel event leaves the stored position alone, so the scroll is reported where the pointer
    // was last seen.
    case SDL_MOUSEWHEEL:
        windowId = e.wheel.windowID;
        type = Type::MOUSE_SCROLL;
        break;
    default:
        return;
    }
    EventMouse event(type);
    placeCursor(event, windowId, viewSize);
    // SDL_Event is a union: the button fields hold meaning only for the two button events, so the
    // type must be checked before they are read.
    if (type == Type::MOUSE_DOWN || type == Type::MOUSE_UP)
        event.setMouseButton(mouseButton(e.button.button));
    if (type == Type::MOUSE_SCROLL) {
        // The precise values keep the fractions that smooth wheels and touchpads send.
        float dx = e.wheel.preciseX, dy = e.wheel.preciseY;
        // With the flipped (natural scrolling) setting SDL reports the opposite sign. Undoing it
        // first gives one meaning for both: preciseY 1 is passed on as -1 normally and as 1 when
        // flipped.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            dx = -dx;
            dy = -dy;
        }
        // SDL: y > 0 away from the user; ours: y > 0 towards the user.
        event.setScrollData(dx, -dy);
    }
    dispatcher->dispatchEvent(&event);
}

// SDL keeps reporting the last position inside a window the pointer has
// left, clamped to its edge; the listeners hear a move to where the pointer
// went instead. Where that is comes from the desktop; where it can't be read
// there, or reads as inside (another window over ours), a pixel past the
// edge nearest to where the pointer was last seen will do. A move only,
// marked as the pointer leaving: nothing is pressed, and nobody touched the
// mouse (switching to another window with the keyboard makes one too).
void InputTranslator::pointerLeft(const SDL_WindowEvent& leave, EventDispatcher* dispatcher, const Size& viewSize)
{
    SDL_Window* window = SDL_GetWindowFromID(leave.windowID);
    int w = 0, h = 0;
    if (window)
        SDL_GetWindowSize(window, &w, &h);
    // The answer when the window is gone or has no size: just outside the top left corner.
    float x = -1.0f, y = -1.0f;
    if (w > 0 && h > 0) {
        int globalX = 0, globalY = 0, windowX = 0, windowY = 0, lastX = 0, lastY = 0;
        SDL_GetGlobalMouseState(&globalX, &globalY);
        SDL_GetWindowPosition(window, &windowX, &windowY);
        // A driver without a desktop-wide reading hands SDL's last one in
        // the window instead.
        SDL_GetMouseState(&lastX, &lastY);
        // Two equal readings are taken as the same in-window position given twice, which says
        // nothing about the desktop, so the edge guess below is used.
        const bool read = globalX != lastX || globalY != lastY;
        // Desktop position less the window's position gives window coordinates, which may be
        // negative: pointer at 90 and window at 100 gives -10.
        x = static_cast<float>(globalX - windowX);
        y = static_cast<float>(globalY - windowY);
        // The far edges count as inside here, so a reading exactly on the border also goes to the
        // guess.
        if (!read || (x >= 0.0f && y >= 0.0f && x <= static_cast<float>(w) && y <= static_cast<float>(h))) {
            // Clamped because an earlier leave may have stored a position outside, which would
            // make a distance negative. Example: last seen at (790, 300) in an 800x600 window, the
            // distances are 790, 10, 300 and 300, so the right edge wins and the result is (801,
            // 300).
            x = std::clamp(s_cursorX, 0.0f, static_cast<float>(w));
            y = std::clamp(s_cursorY, 0.0f, static_cast<float>(h));
            const float toLeft = x, toRight = static_cast<float>(w) - x;
            const float toTop = y, toBottom = static_cast<float>(h) - y;
            const float nearest = std::min({toLeft, toRight, toTop, toBottom});
            // Comparing floats for equality works here because nearest is a copy of one of the
            // four. On a tie the order is left, right, top, bottom.
            if (nearest == toLeft)
                x = -1.0f;
            else if (nearest == toRight)
                x = static_cast<float>(w) + 1.0f;
            else if (nearest == toTop)
                y = -1.0f;
            else
                y = static_cast<float>(h) + 1.0f;
        }
    }
    // Remembered like a real move, so a wheel event that follows is placed outside too, until the
    // next motion or button event.
    s_cursorX = x;
    s_cursorY = y;
    EventMouse event(EventMouse::MouseEventType::MOUSE_MOVE);
    placeCursor(event, leave.windowID, viewSize);
    event.setLeavingView(true);
    dispatcher->dispatchEvent(&event);
}

void InputTranslator::touch(const SDL_TouchFingerEvent& finger, Uint32 type, EventDispatcher* dispatcher,
                            const Size& viewSize)
{
    // The same pair finds the finger again in its later motion and lift events.
    const auto key = std::make_pair(finger.touchId, finger.fingerId);
    // Fingers come normalised to the window, y down.
    const Vec2 point(finger.x * viewSize.width, (1.0f - finger.y) * viewSize.height);
    auto it = s_fingers.find(key);
    EventTouch::EventCode code;
    Touch* touch = nullptr;
    if (type == SDL_FINGERDOWN) {
        if (it != s_fingers.end()) {
            // A lost lift: end the old touch first.
            it->second->release();
            s_fingers.erase(it);
        }
        // The lowest id not in use, so ids stay small.
        int id = 0;
        // The map is sorted by device and finger, not by id, so after a match the scan starts over
        // with the next id. With ids 0 and 2 in use, 0 is taken, then 1 is free and gets used. It
        // ends because each restart has passed an id that is in use.
        for (bool taken = true; taken; ) {
            taken = false;
            for (const auto& entry : s_fingers) {
                if (entry.second->getID() == id) {
                    taken = true;
                    ++id;
                    break;
                }
            }
        }
        touch = new Touch();
        touch->setTouchInfo(id, point);
        // The map takes over the reference that new gave. The key is certain to be absent, since
        // an old entry was erased above, so the insertion can't be refused.
        s_fingers.emplace(key, touch);
        code = EventTouch::EventCode::BEGAN;
    } else {
        if (it == s_fingers.end())
            return; // a finger that went down before we watched
        touch = it->second;
        // Only the position changes; the id stays the same from press to lift, so listeners can
        // follow a finger by it.
        touch->setTouchInfo(touch->getID(), point);
        code = type == SDL_FINGERMOTION ? EventTouch::EventCode::MOVED : EventTouch::EventCode::ENDED;
    }
    // A reference for the length of this call. A listener could cause another event for the same
    // finger and so make the map drop its own reference, yet touch is still used after the
    // dispatch.
    touch->retain();
    EventTouch event(code, {touch});
    dispatcher->dispatchEvent(&event);
    // The entry goes only after listeners have heard the end, so the id isn't handed out again
    // while they handle it.
    if (code == EventTouch::EventCode::ENDED) {
        // Looked up again because the dispatch may have changed the map and left the old iterator
        // dangling. The pointer test makes sure a newer touch under the same key isn't removed.
        auto again = s_fingers.find(key);
        if (again != s_fingers.end() && again->second == touch) {
            s_fingers.erase(again);
            touch->release();
        }
    }
    touch->release();
}

// Opens the device, copies its present state into a new Controller, lists it and only then tells
// the listeners.
void InputTranslator::controllerAdded(int deviceIndex, EventDispatcher* dispatcher)
{
    // The device index is just a position in SDL's current list and can shift as devices come and
    // go; the instance id stays with the device, and later events carry it.
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (instance < 0 || Controller::getControllerByDeviceId(instance))
        return; // announced already
    SDL_GameController* handle = SDL_GameControllerOpen(deviceIndex);
    if (!handle) {
        log("Controller: cannot open game controller %d: %s", deviceIndex, SDL_GetError());
        return;
    }
    const char* name = SDL_GameControllerName(handle);
    // The Controller keeps the open handle, which controllerRemoved closes. SDL may have no name
    // for the device, and a std::string can't be made from null.
    auto* controller = new Controller(handle, instance, name ? name : "");
    // Start from what the device reports now, not from all released.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        // The KEY_NONE test has to come before the subtraction, since a code without a slot would
        // index outside the status array.
        const int code = buttonCode(static_cast<Uint8>(b));
        if (code != Controller::KEY_NONE && SDL_GameControllerGetButton(handle, static_cast<SDL_GameControllerButton>(b))) {
            auto& status = controller->_status[code - Controller::JOYSTICK_LEFT_X];
            status.isPressed = true;
            status.value = 1.0f;
        }
    }
    // Axes get a value only; their isPressed stays as the Controller was made.
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
        const int code = axisCode(static_cast<Uint8>(a));
        if (code != Controller::KEY_NONE)
            controller->_status[code - Controller::JOYSTICK_LEFT_X].value =
                axisValue(SDL_GameControllerGetAxis(handle, static_cast<SDL_GameControllerAxis>(a)));
    }
    // Listed before the event goes out, so a listener that looks for controllers finds this one.
    // Removal takes it from connected only; the entry in owned stays.
    auto& registry = Controller::registry();
    registry.owned.push_back(controller);
    registry.connected.push_back(controller);
    EventController event(EventController::ControllerEventType::CONNECTION, controller, true);
    dispatcher->dispatchEvent(&event);
}

void InputTranslator::controllerRemoved(SDL_JoystickID instance, EventDispatcher* dispatcher)
{
    Controller* controller = Controller::getControllerByDeviceId(instance);
    // A device that was not opened has no Controller, so its removal isn't announced either.
    if (!controller)
        return;
    auto& connected = Controller::registry().connected;
    connected.erase(std::remove(connected.begin(), connected.end(), controller), connected.end());
    controller->_connected = false;
    // Clears everything, so a button or stick held while the device is unplugged doesn't stay held
    // for code that reads the status.
    for (auto& status : controller->_status) {
        status.isPressed = false;
        status.value = 0.0f;
    }
    // Setting the handle to null after closing it keeps it from being closed a second time.
    if (controller->_handle) {
        SDL_GameControllerClose(controller->_handle);
        controller->_handle = nullptr;
    }
    // Sent last, when the controller already reads as disconnected and at rest. The object itself
    // still exists, so listeners can use the pointer.
    EventController event(EventController::ControllerEventType::CONNECTION, controller, false);
    dispatcher->dispatchEvent(&event);
}

void InputTranslator::controllerButton(const SDL_ControllerButtonEvent& button, EventDispatcher* dispatcher)
{
    Controller* controller = Controller::getControllerByDeviceId(button.which);
    const int code = buttonCode(button.button);
    if (!controller || code == Controller::KEY_NONE)
        return;
    // The status is written before the dispatch, so a listener that reads it from the controller
    // sees the new state. A button sets both fields, with 1 or 0 as its value, so it can be read
    // like an axis.
    auto& status = controller->_status[code - Controller::JOYSTICK_LEFT_X];
    status.isPressed = button.state == SDL_PRESSED;
    status.value = status.isPressed ? 1.0f : 0.0f;
    EventController event(EventController::ControllerEventType::BUTTON_STATUS_CHANGED, controller, code);
    dispatcher->dispatchEvent(&event);
}

void InputTranslator::controllerAxis(const SDL_ControllerAxisEvent& axis, EventDispatcher* dispatcher)
{
    Controller* controller = Controller::getControllerByDeviceId(axis.which);
    const int code = axisCode(axis.axis);
    if (!controller || code == Controller::KEY_NONE)
        return;
    auto& status = controller->_status[code - Controller::JOYSTICK_LEFT_X];
    // Triggers arrive here as well and change the value only, not isPressed: a raw 16384 gives
    // about 0.5. No dead zone is applied, so small stick drift reaches the listeners.
    status.value = axisValue(axis.value);
    EventController event(EventController::ControllerEventType::AXIS_STATUS_CHANGED, controller, code);
    dispatcher->dispatchEvent(&event);
}

void InputTranslator::translate(const SDL_Event& e, EventDispatcher* dispatcher, const Size& viewSize)
{
    // With no dispatcher the event is dropped whole: the cursor, the fingers and the controller
    // list aren't updated either.
    if (!dispatcher)
        return;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        keyboard(e.key, dispatcher);
        break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
        mouse(e, dispatcher, viewSize);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        touch(e.tfinger, e.type, dispatcher, viewSize);
        break;
    case SDL_WINDOWEVENT:
        // Other window events pass without effect here.
        if (e.window.event == SDL_WINDOWEVENT_LEAVE)
            pointerLeft(e.window, dispatcher, viewSize);
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // For an added device, which is a device index; for a removed one it is the instance id.
        // The two handlers can't be given each other's number.
        controllerAdded(e.cdevice.which, dispatcher);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        controllerRemoved(e.cdevice.which, dispatcher);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        controllerButton(e.cbutton, dispatcher);
        break;
    case SDL_CONTROLLERAXISMOTION:
        controllerAxis(e.caxis, dispatcher);
        break;
    default:
        break;
    }
}

// Forwards to the class, which is defined in this source and so can't be named by callers. The
// caller picks the dispatcher and the view size.
void dispatchSDLEvent(const SDL_Event& event, EventDispatcher* dispatcher, const Size& viewSize)
{
    InputTranslator::translate(event, dispatcher, viewSize);
}

} // namespace cocos2d

namespace cocos2d {

// The same with the director's own dispatcher and window size, both read anew on each call, so a
// changed size applies from the next event.
void dispatchSDLEvent(const SDL_Event& event)
{
    Director* director = Director::getInstance();
    InputTranslator::translate(event, director->getEventDispatcher(), director->getWinSize());
}

} // namespace cocos2d
