#pragma once

#include "Ref.h"

namespace cocos2d {

class Node;

// Something that changes a node over time. An action is run on a node
// (Node::runAction), which hands it to the action manager; the manager
// starts it on the node, steps it every frame with the frame time and
// drops it once it is done.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // Neither copies nor reversal are offered by the base: both yield null.
    virtual Action* clone() const { return nullptr; }
    virtual Action* reverse() const { return nullptr; }

    virtual bool isDone() const { return true; }
    // Called once before the first step; actions read their start values here.
    virtual void startWithTarget(Node* target);
    // Called when the action is over; the action lets its target go.
    virtual void stop();
    // Advances by dt seconds of real time.
    virtual void step(float dt);
    // Applies the state at progress t (0 at the start, 1 at the end).
    virtual void update(float t);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* target) { _originalTarget = target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;

    Node* _target = nullptr;         // not retained: the action manager holds the node
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
};

// An action with a known length in seconds (0 for an instant one).
class FiniteTimeAction : public Action {
public:
    FiniteTimeAction* clone() const override { return nullptr; }
    FiniteTimeAction* reverse() const override { return nullptr; }

    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

protected:
    FiniteTimeAction() = default;

    float _duration = 0.0f;
};

namespace detail {
// Points a retained member at a new object: the new one is retained, the
// old one released (in that order, so re-setting the same object is safe).
template <class T>
void setRetained(T*& member, T* object)
{
    safeRetain(object);
    safeRelease(member);
    member = object;
}
} // namespace detail

} // namespace cocos2d
