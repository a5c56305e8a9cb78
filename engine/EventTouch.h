#pragma once

#include <vector>

#include "Event.h"

namespace cocos2d {

class Touch;

// Fingers that went down, moved, lifted or were cancelled together.
class EventTouch : public Event {
public:
    enum class EventCode {
        BEGAN,
        MOVED,
        ENDED,
        CANCELLED,
    };

    EventTouch(EventCode code, const std::vector<Touch*>& touches)
        : Event(Type::TOUCH), _eventCode(code), _touches(touches) {}

    EventCode getEventCode() const { return _eventCode; }
    // Not retained: valid for the duration of the dispatch.
    const std::vector<Touch*>& getTouches() const { return _touches; }

private:
    EventCode _eventCode;
    std::vector<Touch*> _touches;
};

} // namespace cocos2d
