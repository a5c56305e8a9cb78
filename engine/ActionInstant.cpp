/*
 * Actions that take effect once and have no duration. Run on its own, such an action is stepped,
 * marks itself done and calls update(1); a Sequence or Spawn calls update directly, so the effect
 * has to live in update, and _done stays false there.
 */
#include "ActionInstant.h"

#include "Node.h"

namespace cocos2d {

void ActionInstant::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float)
{
    // Marked done first: update may run a callback that frees this action, so no member is touched
    // after it.
    _done = true;
    update(1.0f);
}

Show* Show::create() { return createAutoreleased<Show>(); }

void Show::update(float)
{
    if (_target)
        _target->setVisible(true);
}

Hide* Hide::create() { return createAutoreleased<Hide>(); }

void Hide::update(float)
{
    if (_target)
        _target->setVisible(false);
}

RemoveSelf* RemoveSelf::create(bool cleanup) { return createAutoreleased<RemoveSelf>(cleanup); }

void RemoveSelf::update(float)
{
    if (_target)
        _target->removeFromParentAndCleanup(_cleanup);
}

CallFunc* CallFunc::create(std::function<void()> function)
{
    return createAutoreleased<CallFunc>(std::move(function));
}

void CallFunc::update(float)
{
    if (_function) {
        // A copy: the call may end this action's life (the callback stops
        // the node's actions or frees what owns it).
        std::function<void()> function = _function;
        function();
    }
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function)
{
    return createAutoreleased<CallFuncN>(std::move(function));
}

void CallFuncN::update(float)
{
    if (_function) {
        // Copied for the same reason as in CallFunc.
        std::function<void(Node*)> function = _function;
        function(_target);
    }
}

} // namespace cocos2d
