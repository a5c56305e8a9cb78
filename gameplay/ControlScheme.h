#pragma once

#include <functional>

#include "Node.h"
#include "objects/SteeringControl.h"

class ControlScheme;

// Hears a scheme that has no control of the player: its device was used
// (activity), its activation input was given (press), or the gamepad in
// control went away (lost).
class ControlSchemeActionListener {
public:
    virtual ~ControlSchemeActionListener() = default;
    virtual void onActivity(ControlScheme* scheme) = 0;
    virtual void onPress(ControlScheme* scheme) = 0;
    virtual void onLost(ControlScheme* scheme) = 0;
};

// Control-scheme ids: the device a scheme serves (0 none; 3, motion, is
// never made).
namespace ControlSchemeId {
enum : int { NONE = 0, MOUSE = 1, KEYBOARD = 2, MOTION = 3, GAMEPAD = 4 };
}

// One input device turned into the player controller's steering targets
// (heading in radians, 0 facing up, counter-clockwise positive, written as
// fmodf(value, 2 pi); throttle 0..1). A node only for the engine's update,
// pause and resume: the master control scheme calls update on the one that
// has the target. Without a target it only reports its device's use.
class ControlScheme : public cocos2d::Node, public SteeringControl {
public:
    ControlScheme(int sourceId, ControlSchemeActionListener* listener);
    ~ControlScheme() override;

    // A new target resets the scheme; the same one again does nothing.
    void setTarget(PlayerController* target) override;
    virtual void reset() = 0;
    virtual void setEnabled(bool enabled);

    PlayerController* getTarget() const { return target; }
    bool isEnabled() const { return enabled; }
    int getSourceId() const { return sourceId; }

protected:
    bool enabled = false;
    int sourceId;
    ControlSchemeActionListener* actionListener;
    PlayerController* target = nullptr;
};

// x ^ 0.6, the response of the mouse and the stick.
float controlResponseCurve(float x);
