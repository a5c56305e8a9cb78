#include "gameplay/KeyboardControlScheme.h"

#include <algorithm>
#include <cmath>

#include "Director.h"
#include "EventDispatcher.h"
#include "EventListenerKeyboard.h"
#include "GLView.h"
#include "objects/PlayerController.h"

using Key = cocos2d::EventKeyboard::KeyCode;

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr float kTwoPi = 6.2831855f;

bool isThrust(Key k) { return k == Key::KEY_UP_ARROW || k == Key::KEY_W; }
bool isStop(Key k) { return k == Key::KEY_DOWN_ARROW || k == Key::KEY_S; }
bool isSpecial(Key k) { return k == Key::KEY_SHIFT || k == Key::KEY_CTRL || k == Key::KEY_SPACE; }
bool isLeft(Key k) { return k == Key::KEY_LEFT_ARROW || k == Key::KEY_A; }
bool isRight(Key k) { return k == Key::KEY_RIGHT_ARROW || k == Key::KEY_D; }

float headingAhead(float angle, double offset)
{
    return std::fmod(static_cast<float>(static_cast<double>(angle) + offset), kTwoPi);
}

} // namespace

KeyboardControlScheme::KeyboardControlScheme(ControlSchemeActionListener* listener_)
    : ControlScheme(ControlSchemeId::KEYBOARD, listener_), listener(cocos2d::EventListenerKeyboard::create())
{
    listener->retain();
    listener->onKeyPressed = [this](Key key, cocos2d::Event*) { onKeyPressed(key); };
    listener->onKeyReleased = [this](Key key, cocos2d::Event*) { onKeyReleased(key); };
    cocos2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 2);
}

KeyboardControlScheme::~KeyboardControlScheme()
{
    cocos2d::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    listener->release();
}

void KeyboardControlScheme::reset()
{
    thrust = special = left = right = leftPressedLast = false;
    turnTimer = coastTimer = 0.0f;
}

void KeyboardControlScheme::onKeyPressed(Key key)
{
    if (!enabled)
        return;
    if (!target) {
        if (!actionListener)
            return;
        if (key == Key::KEY_ESCAPE || isSpecial(key))
            actionListener->onPress(this);
        else if (isThrust(key) || isStop(key) || isLeft(key) || isRight(key))
            actionListener->onActivity(this);
        return;
    }
    if (cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView())
        view->hideCursor();
    if (isSpecial(key)) {
        special = true;
    } else if (isLeft(key) || isRight(key)) {
        if (!left && !right && turnTimer < 0.0f)
            turnTimer = 0.0f;
        if (isLeft(key)) {
            left = true;
            leftPressedLast = true;
        } else {
            right = true;
            leftPressedLast = false;
        }
    } else if (isThrust(key)) {
        thrust = true;
    } else if (isStop(key)) {
        stop = true;
    }
}

void KeyboardControlScheme::onKeyReleased(Key key)
{
    if (!enabled || !target)
        return;
    if (isSpecial(key)) {
        special = false;
    } else if (isThrust(key)) {
        thrust = false;
        coastTimer = 0.0f;
    } else if (isStop(key)) {
        stop = false;
    } else if (isLeft(key) || isRight(key)) {
        (isLeft(key) ? left : right) = false;
        if (!left && !right)
            turnTimer = turnRampTime;
    }
}

int KeyboardControlScheme::getTurnDirection() const
{
    if (left && right)
        return leftPressedLast ? 1 : -1;
    return left ? 1 : right ? -1 : 0;
}

void KeyboardControlScheme::update(float dt)
{
    if (!target)
        return;
    const bool turning = left || right;
    const float angle = target->getBodyAngle();
    const double step = static_cast<double>(getTurnDirection()) * turnStep * kHalfPi;
    if (turning)
        turnTimer += dt;
    if (thrust) {
        target->targetThrottle = 1.0f;
        if (turning)
            target->targetHeading = headingAhead(angle, step * (std::clamp(turnTimer, 0.0f, turnRampTime) / turnRampTime));
    } else {
        const float throttle = stop ? 0.0f : 1.0f - std::clamp(coastTimer, 0.0f, coastTime) / coastTime;
        target->targetThrottle = throttle;
        target->targetHeading = turning ? headingAhead(angle, step * (0.5 + 0.5 * throttle)) : headingAhead(angle, 0.0);
        coastTimer += dt;
    }
    if (special)
        target->triggerSpecialAction();
    if (!turning)
        turnTimer -= dt;
}
