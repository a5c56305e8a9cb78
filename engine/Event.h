#pragma once

#include "Ref.h"

namespace cocos2d {

class Node;

// Something that happened to an input device, handed to the listeners of
// its kind in dispatch order until one of them stops it.
class Event : public Ref {
public:
    enum class Type {
        TOUCH,
        KEYBOARD,
        MOUSE,
        GAME_CONTROLLER,
    };

    explicit Event(Type type) : _type(type) {}

    Type getType() const { return _type; }

    // Listeners after the current one don't hear this event.
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }

    // The node of the listener being called (null for fixed priority).
    Node* getCurrentTarget() const { return _currentTarget; }

private:
    friend class EventDispatcher;
    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

} // namespace cocos2d
