#pragma once

#include "Ref.h"
#include "Vec2.h"

namespace cocos2d {

// One finger on a touch screen, in scene points (y up).
class Touch : public Ref {
public:
    Touch() = default;

    int getID() const { return _id; }
    Vec2 getLocation() const { return _point; }
    Vec2 getPreviousLocation() const { return _prevPoint; }
    Vec2 getStartLocation() const { return _startPoint; }
    Vec2 getDelta() const { return _point - _prevPoint; }

    // The first call places the finger; later ones move it.
    void setTouchInfo(int id, const Vec2& point)
    {
        _id = id;
        if (!_started) {
            _startPoint = _prevPoint = point;
            _started = true;
        } else {
            _prevPoint = _point;
        }
        _point = point;
    }

private:
    int _id = 0;
    bool _started = false;
    Vec2 _point, _prevPoint, _startPoint;
};

} // namespace cocos2d
