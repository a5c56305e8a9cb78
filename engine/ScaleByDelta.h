#pragma once

#include "ActionInterval.h"

namespace cocos2d {

// Changes the target's x and y scale by dx and dy over the duration,
// relative to the scale at its start. An axis with no change is left
// alone, so an x and a y ScaleByDelta can run side by side; a change made
// from outside while it runs is kept as an offset.
class ScaleByDelta : public ActionInterval {
public:
    static ScaleByDelta* create(float duration, float dx, float dy);
    bool init(float duration, float dx, float dy);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _dx = 0.0f, _dy = 0.0f;
    float _startX = 1.0f, _startY = 1.0f;
    float _writtenX = 1.0f, _writtenY = 1.0f; // what our last step set
};

} // namespace cocos2d
