/*
 * Turns frame time into progress from 0 to 1 and applies it to a node or a callback.
 * ActionInterval::step adds up the time and calls update; Sequence and Spawn hand progress on
 * through update, not step, so the actions inside them don't count time themselves. RepeatForever
 * instead steps its inner action. startWithTarget has to come before the updates, since actions
 * that begin from the node's current state read it there. stop clears _target, and from then on
 * the actions that change a node leave it alone.
 */
#include "ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "Node.h"

namespace cocos2d {

namespace {
// Frame times are summed in double; this absorbs the rounding of float
// frame times (60 steps of 1/60 s end a 1 s action on the 60th step).
constexpr double kEndTolerance = 1e-6;

// NaN fails the comparison and infinity the finite check, so both become 0, as does -2. The sums
// and divisions below rely on finite lengths that are not negative.
float sanitizedDuration(float duration)
{
    return duration > 0.0f && std::isfinite(duration) ? duration : 0.0f;
}
} // namespace

// ---- ActionInterval ----

bool ActionInterval::initWithDuration(float duration)
{
    _duration = sanitizedDuration(duration);
    _elapsed = 0.0;
    _done = false;
    return true;
}

// Resetting here as well as in init lets the same object run again, which RepeatForever needs for
// each round.
void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0;
    _done = false;
}

void ActionInterval::step(float dt)
{
    // A zero, negative or undefined frame time adds nothing, but update still runs with the
    // progress reached so far.
    if (dt > 0.0f && std::isfinite(dt))
        _elapsed += dt;
    // A duration of 0 is done at once, so the division is never by 0. _elapsed isn't cut at the
    // duration: RepeatForever reads the surplus from it.
    _done = _elapsed + kEndTolerance >= _duration;
    update(_done ? 1.0f : static_cast<float>(_elapsed / _duration));
}

// ---- Sequence ----

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions)
{
    keepActions(actions);
    _ends.clear();
    float total = 0.0f;
    // Lengths of 1, 0 and 2 s give ends of 1, 1 and 3. _ends runs parallel to _actions, which
    // holds no nulls, and is fixed here: a duration changed later isn't noticed.
    for (FiniteTimeAction* action : _actions) {
        total += sanitizedDuration(action->getDuration());
        _ends.push_back(total);
    }
    return initWithDuration(total);
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

void Sequence::stop()
{
    // Only the action now running needs stopping; those before it were stopped as they ended,
    // those after it never started.
    if (_currentStarted && _current < _actions.size())
        _actions[_current]->stop();
    _currentStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float t)
{
    // At the end every remaining action is finished whatever now is, so rounding in the product
    // can't leave the last one open.
    const bool toEnd = t >= 1.0f;
    const float now = t * _duration;
    // Every action the time has passed is finished in order (update(1),
    // then stop), so instant actions run exactly once and nothing is
    // skipped when one frame spans several actions.
    while (_current < _actions.size() && _target) {
        // An action's update may stop this very sequence, as RemoveSelf with cleanup can; stop
        // clears _target, and the loop then ends instead of starting the next action.
        FiniteTimeAction* action = _actions[_current];
        // Started only when its turn comes, so it reads the position, scale or opacity the action
        // before it left behind.
        if (!_currentStarted) {
            action->startWithTarget(_target);
            _currentStarted = true;
        }
        const float end = _ends[_current];
        const float start = _current == 0 ? 0.0f : _ends[_current - 1];
        if (toEnd || now >= end) {
            action->update(1.0f);
            action->stop();
            ++_current;
            _currentStarted = false;
            continue;
        }
        // With lengths 0.3 and 1.2 s and t = 0.5, now is 0.75: the first action is finished above
        // and the second gets 0.45 / 1.2 = 0.375. An action of length 0 has its end at its start,
        // so it is finished above and doesn't reach this division.
        action->update(std::clamp((now - start) / (end - start), 0.0f, 1.0f));
        break;
    }
}

// ---- Spawn ----

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions)
{
    keepActions(actions);
    _finished.assign(_actions.size(), 0);
    float longest = 0.0f;
    for (FiniteTimeAction* action : _actions)
        longest = std::max(longest, sanitizedDuration(action->getDuration()));
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    std::fill(_finished.begin(), _finished.end(), 0);
    // All are started before any is updated, so they read the same state of the node.
    for (FiniteTimeAction* action : _actions)
        action->startWithTarget(target);
}

void Spawn::stop()
{
    for (size_t i = 0; i < _actions.size(); ++i) {
        // Those that ended earlier were already stopped in update.
        if (!_finished[i])
            _actions[i]->stop();
    }
    ActionInterval::stop();
}

void Spawn::update(float t)
{
    const float now = t * _duration;
    for (size_t i = 0; i < _actions.size() && _target; ++i) {
        if (_finished[i])
            continue;
        FiniteTimeAction* action = _actions[i];
        const float length = sanitizedDuration(action->getDuration());
        // With lengths 1 and 2 s and t = 0.5, now is 1: the first action gets 1 and is finished,
        // the second gets 0.5. An action of length 0 gets 1 on the first update.
        const float local = t >= 1.0f || length <= 0.0f ? 1.0f : std::min(1.0f, now / length);
        action->update(local);
        if (local >= 1.0f) {
            _finished[i] = 1;
            action->stop();
        }
    }
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    return createAutoreleased<RepeatForever>(action);
}

RepeatForever::~RepeatForever() { safeRelease(_inner); }

bool RepeatForever::init(ActionInterval* action)
{
    if (!action)
        return false;
    detail::setRetained(_inner, action);
    // The length of 0 is only nominal. The work is done in step, so this has to be run on a node
    // directly: a Sequence or Spawn calls update, which does nothing here.
    return initWithDuration(0.0f);
}

void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::stop()
{
    _inner->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt)
{
    _inner->step(dt);
    // A long frame may span several rounds; the cap keeps a tiny round
    // from stalling the frame.
    constexpr int kMaxRoundsPerStep = 10000;
    for (int round = 0; _inner->isDone() && _target && round < kMaxRoundsPerStep; ++round) {
        // Read before the restart sets the elapsed time back to 0. A 1 s round stepped to 1.3 s
        // leaves 0.3 s for the next; the tolerance can end a round slightly early, hence the floor
        // at 0.
        const float over = std::max(0.0f, _inner->getElapsed() - _inner->getDuration());
        _inner->startWithTarget(_target);
        // A round of length 0 would be done again after every step; leaving it started but not
        // stepped makes it wait for the next frame.
        if (_inner->getDuration() <= 0.0f)
            break;
        _inner->step(over);
    }
}

// ---- DelayTime ----

DelayTime* DelayTime::create(float duration) { return createAutoreleased<DelayTime>(duration); }

// ---- MoveBy ----

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return createAutoreleased<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta)
{
    _delta = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getPosition();
}

void MoveBy::update(float t)
{
    if (!_target)
        return;
    // Whatever moved the node since our last step (another move, game
    // code) is kept.
    _start += _target->getPosition() - _previous;
    // With a delta of 12, the node is 6 along at t = 0.5. If something else then shifts it by 2,
    // _start shifts by 2 too and the move ends 14 from where it began.
    Vec2 position = _start + _delta * t;
    _target->setPosition(position);
    _previous = position;
}

// ---- MoveTo ----

MoveTo* MoveTo::create(float duration, const Vec2& position)
{
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position)
{
    _end = position;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

// Unlike MoveBy, this works from the two end points alone, so a position set from outside is
// overwritten at the next update.
void MoveTo::update(float t)
{
    if (_target)
        _target->setPosition(detail::lerpExact(_start.x, _end.x, t), detail::lerpExact(_start.y, _end.y, t));
}

// ---- RotateBy ----

RotateBy* RotateBy::create(float duration, float deltaAngle)
{
    return createAutoreleased<RotateBy>(duration, deltaAngle);
}

bool RotateBy::init(float duration, float deltaAngle)
{
    _delta = deltaAngle;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

void RotateBy::update(float t)
{
    if (_target)
        _target->setRotation(_start + _delta * t);
}

// ---- RotateTo ----

RotateTo* RotateTo::create(float duration, float angle) { return createAutoreleased<RotateTo>(duration, angle); }

bool RotateTo::init(float duration, float angle)
{
    _end = angle;
    return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // From 350 to 10 the difference of -340 folds to 20, so the node turns on through 360 rather
    // than back through 180.
    _start = target->getRotation();
    // The shorter way round: the difference folded into [-180, 180].
    _diff = std::remainder(_end - _start, 360.0f);
}

void RotateTo::update(float t)
{
    if (!_target)
        return;
    // At the end the angle is set as given; it differs from start + diff
    // by whole turns only, so nothing jumps on screen.
    _target->setRotation(t >= 1.0f ? _end : _start + _diff * t);
}

// ---- ScaleTo / ScaleBy ----

ScaleTo* ScaleTo::create(float duration, float scale) { return createAutoreleased<ScaleTo>(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY)
{
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY)
{
    _endX = scaleX;
    _endY = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t)
{
    if (_target)
        _target->setScale(detail::lerpExact(_startX, _endX, t), detail::lerpExact(_startY, _endY, t));
}

ScaleBy* ScaleBy::create(float duration, float factor) { return createAutoreleased<ScaleBy>(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY)
{
    return createAutoreleased<ScaleBy>(duration, factorX, factorY);
}

bool ScaleBy::init(float duration, float factorX, float factorY)
{
    _factorX = factorX;
    _factorY = factorY;
    return initWithDuration(duration);
}

void ScaleBy::startWithTarget(Node* target)
{
    // The base reads the current scale first, as the end is derived from it; ScaleTo::update then
    // does the scaling. At scale 0.5 a factor of 2 ends at 1, and a second run, starting from
    // there, ends at 2.
    ScaleTo::startWithTarget(target);
    _endX = _startX * _factorX;
    _endY = _startY * _factorY;
}

// ---- FadeTo / FadeIn / FadeOut ----

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return createAutoreleased<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, uint8_t opacity)
{
    _to = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

void FadeTo::update(float t)
{
    if (!_target)
        return;
    // Clamped because converting a float outside the range of uint8_t is undefined. The conversion
    // cuts off the fraction: halfway from 0 to 255 gives 127.
    const float value = std::clamp(detail::lerpExact(_from, _to, t), 0.0f, 255.0f);
    _target->setOpacity(static_cast<uint8_t>(value));
}

FadeIn* FadeIn::create(float duration) { return createAutoreleased<FadeIn>(duration, uint8_t{255}); }

FadeOut* FadeOut::create(float duration) { return createAutoreleased<FadeOut>(duration, uint8_t{0}); }

// ---- ActionFloat ----

ActionFloat* ActionFloat::create(float duration, float from, float to, Callback callback)
{
    return createAutoreleased<ActionFloat>(duration, from, to, std::move(callback));
}

bool ActionFloat::init(float duration, float from, float to, Callback callback)
{
    _from = from;
    _to = to;
    _callback = std::move(callback);
    return initWithDuration(duration);
}

void ActionFloat::update(float t)
{
    // The target plays no part, so the callback isn't guarded by _target. From 0 to 100 it gets 25
    // at t = 0.25, and exactly 100 on the last step.
    if (_callback)
        _callback(detail::lerpExact(_from, _to, t));
}

} // namespace cocos2d
