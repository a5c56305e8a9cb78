#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Action.h"
#include "Vec2.h"

namespace cocos2d {

// An action that runs over a duration. step(dt) adds real time and calls
// update(t) with the progress t = elapsed / duration; the step that reaches
// the end calls update(1) exactly, so every interval ends on its final
// value, durations of 0 included (they end on their first step).
class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval* clone() const override { return nullptr; }
    ActionInterval* reverse() const override { return nullptr; }

    // A negative or undefined duration counts as 0.
    bool initWithDuration(float duration);

    float getElapsed() const { return static_cast<float>(_elapsed); }
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    // Elapsed time in double, so long runs of small frame times add up
    // without drift.
    double _elapsed = 0.0;
    bool _done = false;
};

// The shared part of Sequence and Spawn: a list of actions, retained and
// kept as given (not copied). create(a, b, c) and create(a, b, nullptr)
// both work: null entries are skipped.
template <class Derived>
class ActionList : public ActionInterval {
public:
    static Derived* create(const std::vector<FiniteTimeAction*>& actions)
    {
        return createAutoreleased<Derived>(actions);
    }
    template <class... Rest>
    static Derived* create(FiniteTimeAction* first, Rest... rest)
    {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(rest)...});
    }
    static Derived* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two)
    {
        return create(std::vector<FiniteTimeAction*>{one, two});
    }

    ~ActionList() override { releaseActions(); }

    const std::vector<FiniteTimeAction*>& getActions() const { return _actions; }

protected:
    void keepActions(const std::vector<FiniteTimeAction*>& actions)
    {
        releaseActions();
        for (FiniteTimeAction* action : actions) {
            if (action) {
                action->retain();
                _actions.push_back(action);
            }
        }
    }
    void releaseActions()
    {
        for (FiniteTimeAction* action : _actions)
            action->release();
        _actions.clear();
    }

    std::vector<FiniteTimeAction*> _actions; // retained
};

// Runs its actions one after another; time left over when one ends goes
// to the next in the same step.
class Sequence : public ActionList<Sequence> {
public:
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<float> _ends; // end time of each action
    size_t _current = 0;      // first action not finished yet
    bool _currentStarted = false;
};

// Runs its actions side by side; it lasts as long as the longest one.
class Spawn : public ActionList<Spawn> {
public:
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<char> _finished; // per action, this run
};

// Restarts its action each time it ends, for ever; never done. Time past
// the end of one round carries into the next. A round of length 0 runs
// once per frame.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);

    RepeatForever() = default;
    ~RepeatForever() override;
    bool init(ActionInterval* action);

    ActionInterval* getInnerAction() const { return _inner; }

    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;

private:
    ActionInterval* _inner = nullptr; // retained
};

// Waits.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    void update(float) override {}
};

// Moves the target by a distance. Moves running side by side add up, and
// a position set from outside while it runs is kept as an offset.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _delta;
    Vec2 _start;
    Vec2 _previous;
};

// Moves the target from where it is to a point.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 _start;
    Vec2 _end;
};

// Turns the target by an angle in degrees (clockwise).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    bool init(float duration, float deltaAngle);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _delta = 0.0f;
    float _start = 0.0f;
};

// Turns the target to an angle in degrees (clockwise), the shorter way
// round; at the end the rotation is exactly the given angle.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    bool init(float duration, float angle);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _end = 0.0f;
    float _start = 0.0f;
    float _diff = 0.0f;
};

// Scales the target from its current scale to a uniform or per-axis scale.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _startX = 1.0f, _startY = 1.0f;
    float _endX = 1.0f, _endY = 1.0f;
};

// Multiplies the target's scale by a factor (uniform or per axis).
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    bool init(float duration, float factorX, float factorY);

    void startWithTarget(Node* target) override;

private:
    float _factorX = 1.0f, _factorY = 1.0f;
};

// Changes the target's opacity from its current value to a given one.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _from = 255.0f;
    float _to = 255.0f;
};

// Fades the target to full opacity.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
};

// Fades the target out to opacity 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
};

// Counts a float from one value to another over the duration and hands
// every value to a callback.
class ActionFloat : public ActionInterval {
public:
    using Callback = std::function<void(float value)>;
    static ActionFloat* create(float duration, float from, float to, Callback callback);
    bool init(float duration, float from, float to, Callback callback);

    void update(float t) override;

private:
    float _from = 0.0f;
    float _to = 0.0f;
    Callback _callback;
};

namespace detail {
// a at t = 0, b at t = 1, both exactly.
inline float lerpExact(float a, float b, float t) { return a * (1.0f - t) + b * t; }
} // namespace detail

} // namespace cocos2d
