#include "world/TimeScaleTo.h"

#include "Node.h"
#include "Scheduler.h"

TimeScaleTo* TimeScaleTo::create(float duration, float timeScale)
{
    auto* action = new TimeScaleTo();
    if (action->initWithDuration(duration))
        action->endScale = timeScale;
    action->autorelease();
    return action;
}

TimeScaleTo::~TimeScaleTo() = default;

void TimeScaleTo::startWithTarget(cocos2d::Node* target)
{
    cocos2d::ActionInterval::startWithTarget(target);
    cocos2d::Scheduler* scheduler = target ? target->getScheduler() : nullptr;
    if (scheduler)
        startScale = scheduler->getTimeScale();
}

void TimeScaleTo::update(float t)
{
    const float value = startScale + (endScale - startScale) * t;
    cocos2d::Scheduler* scheduler = _target ? _target->getScheduler() : nullptr;
    if (value > 0.0f && scheduler)
        scheduler->setTimeScale(value);
}
