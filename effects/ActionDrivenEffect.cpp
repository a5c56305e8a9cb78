#include "effects/ActionDrivenEffect.h"

#include "Action.h"

ActionDrivenEffect::ActionDrivenEffect(GameDirector* director) : SpecialEffect(director) {}

ActionDrivenEffect::~ActionDrivenEffect() { cocos2d::safeRelease(action); }

void ActionDrivenEffect::update(float)
{
    if (action && action->isDone())
        finish();
}

void ActionDrivenEffect::setAction(cocos2d::Action* newAction)
{
    if (newAction == action)
        return;
    cocos2d::safeRetain(newAction);
    cocos2d::safeRelease(action);
    action = newAction;
}
