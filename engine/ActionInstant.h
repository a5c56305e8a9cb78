#pragma once

#include <functional>

#include "Action.h"

namespace cocos2d {

// An action of no duration: its first step applies it and it is done.
// Inside a Sequence it runs when the actions before it have ended.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    bool _done = false;
};

// Makes the target visible.
class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    void update(float t) override;
};

// Makes the target invisible.
class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    void update(float t) override;
};

// Takes the target out of its parent, with or without cleanup (which stops
// the target's actions, this one's sequence included).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup)
    {
        _cleanup = cleanup;
        return true;
    }
    void update(float t) override;

private:
    bool _cleanup = true;
};

// Calls a function.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    bool init(std::function<void()> function)
    {
        _function = std::move(function);
        return true;
    }
    void update(float t) override;

private:
    std::function<void()> _function;
};

// Calls a function with the target.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    bool init(std::function<void(Node*)> function)
    {
        _function = std::move(function);
        return true;
    }
    void update(float t) override;

private:
    std::function<void(Node*)> _function;
};

} // namespace cocos2d
