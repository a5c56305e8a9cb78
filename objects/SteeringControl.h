#pragma once

class PlayerController;

// What steers the player: an input scheme (keyboard, mouse, gamepad, and
// the master scheme that picks one of them; they live in gameplay/). The
// player controller hands itself to its scheme when it is made; from then
// on the scheme writes the controller's targetHeading and targetThrottle
// and calls its triggerSpecialAction, and the controller reads them every
// step. Null takes the controller away.
class SteeringControl {
public:
    virtual ~SteeringControl() = default;
    virtual void setTarget(PlayerController* target) = 0;
};
