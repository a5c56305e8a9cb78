#pragma once

#include <functional>
#include <vector>

#include "EventListener.h"

namespace cocos2d {

class Touch;

// Touches one at a time. A listener hears a finger's moves and its end only
// when its onTouchBegan returned true for it (it claimed the finger); with
// swallowing on, a claimed finger is not offered to later listeners.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { _swallowTouches = swallow; }
    bool isSwallowTouches() const { return _swallowTouches; }

    bool checkAvailable() const override;
    bool init() { return true; }

    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}

private:
    friend class EventDispatcher;

    void onEvent(Event* event) override;

    bool _swallowTouches = false;
    std::vector<int> _claimedTouches; // finger ids
};

} // namespace cocos2d
