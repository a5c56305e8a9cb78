#pragma once

#include "Ref.h"

namespace cocos2d {

class Event;
class Node;

// The base of every listener. A listener is added to an event dispatcher
// either for a node (heard while the node runs, in drawing order) or with
// a fixed priority; the dispatcher holds a reference while it is added.
class EventListener : public Ref {
public:
    enum class Type {
        UNKNOWN,
        TOUCH_ONE_BY_ONE,
        KEYBOARD,
        MOUSE,
        GAME_CONTROLLER,
    };

    Type getType() const { return _type; }

    // A disabled listener stays registered but hears nothing.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    bool isRegistered() const { return _registered; }
    // The node it was added for, or null for a fixed-priority listener.
    Node* getAssociatedNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }

    // Whether the listener has anything to call.
    virtual bool checkAvailable() const = 0;

protected:
    explicit EventListener(Type type) : _type(type) {}

    // Calls the callback that matches the event.
    virtual void onEvent(Event* event) = 0;

private:
    friend class EventDispatcher;

    Type _type;
    bool _enabled = true;
    bool _registered = false;
    bool _paused = false; // by its node's pause()
    Node* _node = nullptr;
    int _fixedPriority = 0;
};

} // namespace cocos2d
