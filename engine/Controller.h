#pragma once

#include <string>
#include <vector>

struct _SDL_GameController;

namespace cocos2d {

// A game controller (gamepad) seen through SDL's game-controller mapping.
// Controllers come and go with hot-plugging; a Controller object stays
// valid after its device is unplugged (isConnected() turns false, every
// key reads released), so a pointer kept by a listener never dangles.
class Controller {
public:
    // Key codes of buttons and axes. Plain numbers: listeners compare them
    // with ints.
    enum Key : int {
        KEY_NONE = 0,
        JOYSTICK_LEFT_X = 1000,
        JOYSTICK_LEFT_Y = 1001, // positive downwards
        JOYSTICK_RIGHT_X = 1002,
        JOYSTICK_RIGHT_Y = 1003, // positive downwards
        BUTTON_A = 1004,
        BUTTON_B = 1005,
        BUTTON_C = 1006,
        BUTTON_X = 1007,
        BUTTON_Y = 1008,
        BUTTON_Z = 1009,
        BUTTON_DPAD_UP = 1010,
        BUTTON_DPAD_DOWN = 1011,
        BUTTON_DPAD_LEFT = 1012,
        BUTTON_DPAD_RIGHT = 1013,
        BUTTON_DPAD_CENTER = 1014,
        BUTTON_LEFT_SHOULDER = 1015,
        BUTTON_RIGHT_SHOULDER = 1016,
        AXIS_LEFT_TRIGGER = 1017, // 0..1
        AXIS_RIGHT_TRIGGER = 1018, // 0..1
        BUTTON_LEFT_THUMBSTICK = 1019,
        BUTTON_RIGHT_THUMBSTICK = 1020,
        BUTTON_START = 1021,
        BUTTON_SELECT = 1022, // "Back"
        BUTTON_PAUSE = 1023, // the guide button
        BUTTON_MISC = 1024, // share / capture
        BUTTON_PADDLE_1 = 1025,
        BUTTON_PADDLE_2 = 1026,
        BUTTON_PADDLE_3 = 1027,
        BUTTON_PADDLE_4 = 1028,
        BUTTON_TOUCHPAD = 1029,
        KEY_MAX
    };

    struct KeyStatus {
        bool isPressed = false;
        float value = 0.0f; // buttons 0 or 1; sticks -1..1; triggers 0..1
        bool isAnalog = false;
    };

    // Makes sure game controllers are watched. Controllers already plugged
    // in, and any plugged in later, announce themselves through connection
    // events on the next event pump; repeated calls do nothing more.
    static void startDiscoveryController();
    // Controllers currently connected, in order of connection.
    static const std::vector<Controller*>& getAllController();
    static Controller* getControllerByTag(int tag);
    static Controller* getControllerByDeviceId(int deviceId);

    const std::string& getDeviceName() const { return _deviceName; }
    // SDL's instance id of the device: unique for each connection.
    int getDeviceId() const { return _deviceId; }
    bool isConnected() const { return _connected; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

    // The last known state of a button or axis; an unknown code reads
    // released and 0.
    const KeyStatus& getKeyStatus(int keyCode) const;

private:
    friend class InputTranslator;

    // Connected controllers, and every controller ever made (kept until
    // the program ends so that no pointer handed out dangles).
    struct Registry {
        std::vector<Controller*> connected;
        std::vector<Controller*> owned;
        ~Registry();
    };
    static Registry& registry();

    Controller(_SDL_GameController* handle, int deviceId, const std::string& name);
    ~Controller();

    static bool isValidKey(int keyCode) { return keyCode >= JOYSTICK_LEFT_X && keyCode < KEY_MAX; }

    _SDL_GameController* _handle;
    int _deviceId;
    std::string _deviceName;
    bool _connected = true;
    int _tag = -1;
    KeyStatus _status[KEY_MAX - JOYSTICK_LEFT_X];
};

} // namespace cocos2d
