#pragma once

#include "ActionInterval.h"

// Eases the time scale of the scheduler that drives its target from the
// scale current when the action starts to a given one: the slow motion
// around in-game notifications and its release. Only the world the target
// belongs to slows down, since the game scene runs on a scheduler of its
// own.
class TimeScaleTo : public cocos2d::ActionInterval {
public:
    static TimeScaleTo* create(float duration, float timeScale);

    ~TimeScaleTo() override;
    void startWithTarget(cocos2d::Node* target) override;
    // Linear in the progress; a scale of 0 or less would stop the world
    // for good, so such values are not written.
    void update(float t) override;

    float getEndScale() const { return endScale; }
    float getStartScale() const { return startScale; }

private:
    float endScale = 1.0f;
    float startScale = 1.0f;
};
