#include "ScaleByDelta.h"

#include "Node.h"

namespace cocos2d {

ScaleByDelta* ScaleByDelta::create(float duration, float dx, float dy)
{
    return createAutoreleased<ScaleByDelta>(duration, dx, dy);
}

bool ScaleByDelta::init(float duration, float dx, float dy)
{
    _dx = dx;
    _dy = dy;
    return initWithDuration(duration);
}

void ScaleByDelta::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startX = _writtenX = target->getScaleX();
    _startY = _writtenY = target->getScaleY();
}

void ScaleByDelta::update(float t)
{
    if (!_target)
        return;
    if (_dx != 0.0f) {
        _startX += _target->getScaleX() - _writtenX;
        _writtenX = _startX + _dx * t;
        _target->setScaleX(_writtenX);
    }
    if (_dy != 0.0f) {
        _startY += _target->getScaleY() - _writtenY;
        _writtenY = _startY + _dy * t;
        _target->setScaleY(_writtenY);
    }
}

} // namespace cocos2d
