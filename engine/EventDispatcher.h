#pragma once

#include <vector>

#include "Ref.h"

namespace cocos2d {

class Event;
class EventListener;
class EventTouch;
class Node;

// Delivers input events to listeners. Scene-graph listeners hear events
// only while their node is running, not paused and in the running scene,
// the node drawn on top first; fixed-priority listeners always hear them,
// lower priority first: those below zero before the scene-graph listeners,
// those of zero and above after them. Equal priorities, and listeners of
// one node, go in the order they were added. A listener may be removed
// and added again; adding one that is already added is ignored.
class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    void dispatchEvent(Event* event);

    // Off while a scene transition runs: nothing is delivered.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

private:
    void dispatchTouchEvent(EventTouch* event, const std::vector<EventListener*>& order);

    struct Impl;
    Impl* _impl;
    bool _enabled = true;
};

} // namespace cocos2d
