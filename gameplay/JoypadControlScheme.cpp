#include "gameplay/JoypadControlScheme.h"

#include <cmath>

#include "Controller.h"
#include "Director.h"
#include "EventDispatcher.h"
#include "EventListenerController.h"
#include "GLView.h"
#include "objects/PlayerController.h"

JoypadControlScheme::JoypadControlScheme(ControlSchemeActionListener* listener_)
    : ControlScheme(ControlSchemeId::GAMEPAD, listener_), listener(cocos2d::EventListenerController::create())
{
    listener->retain();
    listener->onConnected = [this](cocos2d::Controller* c, cocos2d::Event*) { onConnected(c); };
    listener->onDisconnected = [this](cocos2d::Controller* c, cocos2d::Event*) { onDisconnected(c); };
    listener->onKeyDown = [this](cocos2d::Controller* c, int key, cocos2d::Event*) { onKeyDown(c, key); };
    listener->onAxisEvent = [this](cocos2d::Controller* c, int key, cocos2d::Event*) { onAxisEvent(c, key); };
    cocos2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 2);
    cocos2d::Controller::startDiscoveryController();
}

JoypadControlScheme::~JoypadControlScheme()
{
    cocos2d::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    listener->release();
}

void JoypadControlScheme::reset()
{
    specialPending = false;
    stick = cocos2d::Vec2();
    if (controller && controller->isConnected()) {
        stick.x = controller->getKeyStatus(cocos2d::Controller::JOYSTICK_LEFT_X).value;
        stick.y = -controller->getKeyStatus(cocos2d::Controller::JOYSTICK_LEFT_Y).value;
    }
}

void JoypadControlScheme::onConnected(cocos2d::Controller*)
{
    if (!target && actionListener)
        actionListener->onActivity(this);
}

void JoypadControlScheme::onDisconnected(cocos2d::Controller* gone)
{
    if (target && gone == controller && actionListener)
        actionListener->onLost(this);
}

void JoypadControlScheme::onKeyDown(cocos2d::Controller* from, int key)
{
    if (!enabled)
        return;
    controller = from;
    if (target) {
        if (key == cocos2d::Controller::BUTTON_A)
            specialPending = true;
        if (cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView())
            view->hideCursor();
    } else if (actionListener) {
        actionListener->onPress(this);
    }
}

void JoypadControlScheme::onAxisEvent(cocos2d::Controller* from, int key)
{
    controller = from;
    if (!enabled)
        return;
    if (!target) {
        if (actionListener)
            actionListener->onActivity(this);
        return;
    }
    if (!from)
        return;
    const float value = from->getKeyStatus(key).value;
    if (key == cocos2d::Controller::JOYSTICK_LEFT_X)
        stick.x = value;
    else if (key == cocos2d::Controller::JOYSTICK_LEFT_Y)
        stick.y = -value;
}

void JoypadControlScheme::update(float)
{
    if (!target)
        return;
    if (specialPending) {
        specialPending = false;
        target->triggerSpecialAction();
    }
    const float length = stick.length();
    if (length > deadZone) {
        target->targetThrottle = responseCurve ? responseCurve(length) : length;
        target->targetHeading = std::fmod(std::atan2(stick.y, stick.x) - 1.5707964f, 6.2831855f);
    } else {
        target->targetThrottle = 0.0f;
    }
}
