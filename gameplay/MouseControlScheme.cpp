#include "gameplay/MouseControlScheme.h"

#include <algorithm>
#include <cmath>

#include "Director.h"
#include "EventDispatcher.h"
#include "EventListenerMouse.h"
#include "EventMouse.h"
#include "GLView.h"
#include "objects/PlayerController.h"

namespace {
constexpr float kTwoPi = 6.2831855f;

void showCursor()
{
    if (cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView())
        view->showCursor();
}
} // namespace

MouseControlScheme::MouseControlScheme(ControlSchemeActionListener* listener_)
    : ControlScheme(ControlSchemeId::MOUSE, listener_), listener(cocos2d::EventListenerMouse::create())
{
    listener->retain();
    listener->onMouseDown = [this](cocos2d::EventMouse* event) { onMouseDown(event); };
    listener->onMouseMove = [this](cocos2d::EventMouse* event) { onMouseMove(event); };
    cocos2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 2);
}

MouseControlScheme::~MouseControlScheme()
{
    cocos2d::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    listener->release();
}

void MouseControlScheme::reset() { clickPending = false; }

void MouseControlScheme::onMouseDown(cocos2d::EventMouse* event)
{
    if (!enabled || !event || event->getMouseButton() != 0)
        return;
    if (target)
        clickPending = true;
    else if (actionListener)
        actionListener->onPress(this);
}

void MouseControlScheme::onMouseMove(cocos2d::EventMouse* event)
{
    if (!event)
        return;
    pointerX = event->getCursorX();
    pointerY = event->getCursorY();
    // The pointer leaving the window steers (the microbe stops) but is no
    // sign of a player at the mouse: a keyboard player switching windows
    // makes it too.
    if (event->isLeavingView())
        return;
    if (enabled && !target) {
        if (actionListener)
            actionListener->onActivity(this);
        showCursor();
    }
}

void MouseControlScheme::update(float)
{
    if (!target)
        return;
    showCursor();
    if (clickPending) {
        clickPending = false;
        target->triggerSpecialAction();
    }
    const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
    const float w = visible.width, h = visible.height;
    if (pointerX < 0.0f || pointerX > w || pointerY > 0.0f || pointerY < -h) {
        target->targetThrottle = 0.0f;
        return;
    }
    const cocos2d::Vec2 d(pointerX - w * 0.5f, pointerY + h * 0.5f);
    const float dead = deadZoneFraction * h * 0.5f;
    const float range = rangeFraction * h * 0.5f;
    const float length = std::min(d.length(), dead + range);
    if (length <= dead)
        return;
    float v = (length - dead) / range;
    if (responseCurve)
        v = responseCurve(v);
    target->targetThrottle = v;
    target->targetHeading = std::fmod(std::atan2(d.y, d.x) - 1.5707964f, kTwoPi);
}
