/*
 * Wraps an interval action: the wrapper counts the time and passes the eased progress to the inner
 * action's update, whose own step is not called.
 */
#include "ActionEase.h"

namespace cocos2d {

ActionEase::~ActionEase() { safeRelease(_inner); }

bool ActionEase::initWithAction(ActionInterval* action)
{
    // Refusing null here is what lets start, stop and update use _inner unchecked.
    if (!action)
        return false;
    detail::setRetained(_inner, action);
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop()
{
    _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t)
{
    // The ends stay exact whatever the curve's rounding.
    _inner->update(t <= 0.0f ? 0.0f : t >= 1.0f ? 1.0f : ease(t));
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate)
{
    _rate = rate;
    return ActionEase::initWithAction(action);
}

} // namespace cocos2d
