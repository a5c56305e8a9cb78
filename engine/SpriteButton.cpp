/*
 * Turns left mouse presses and releases into one callback call. Loading the image also registers a
 * mouse listener, whose handlers share the _pressed flag: a press on the shown, enabled button
 * sets it, and the matching release clears it and calls back if the pointer is still inside. Both
 * handlers stop the events they take; others travel on.
 */
#include "SpriteButton.h"

#include <algorithm>

#include "EventDispatcher.h"
#include "EventListenerMouse.h"
#include "EventMouse.h"

namespace cocos2d {

SpriteButton* SpriteButton::create(const std::string& filename)
{
    auto* button = new (std::nothrow) SpriteButton();
    return autoreleaseIfInitialised(button, button && button->initWithFile(filename));
}

SpriteButton* SpriteButton::create(const std::string& filename, const ClickCallback& onClick)
{
    SpriteButton* button = create(filename);
    if (button)
        button->setCallback(onClick);
    return button;
}

SpriteButton::SpriteButton() = default;

SpriteButton::~SpriteButton()
{
    // The listener's lambdas hold a bare this, so it must leave the dispatcher before the button
    // is gone.
    if (_listener && _eventDispatcher)
        _eventDispatcher->removeEventListener(_listener);
    safeRelease(_listener);
}

bool SpriteButton::initWithFile(const std::string& filename)
{
    if (!SpriteExt::initWithFile(filename))
        return false;
    // A second load keeps the first listener, so one click can't be handled twice.
    if (!_listener) {
        _listener = EventListenerMouse::create();
        _listener->retain();
        _listener->onMouseDown = [this](EventMouse* event) { onMouseDown(event); };
        _listener->onMouseUp = [this](EventMouse* event) { onMouseUp(event); };
        if (_eventDispatcher)
            _eventDispatcher->addEventListenerWithSceneGraphPriority(_listener, this);
    }
    return true;
}

void SpriteButton::setEnabled(bool enabled)
{
    _enabled = enabled;
    // Forgets a press under way, so its release is neither taken nor answered, even if the button
    // is enabled again first.
    if (!enabled)
        _pressed = false;
}

bool SpriteButton::isShown() const
{
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

bool SpriteButton::hitTest(const Vec2& scenePoint) const
{
    Vec2 p = convertToNodeSpace(scenePoint);
    // A mirrored (negative) size still covers its rectangle.
    float x0 = std::min(0.0f, _contentSize.width), x1 = std::max(0.0f, _contentSize.width);
    // A height of -40 gives y0 = -40 and y1 = 0, so p.y = -10 hits; points on the edges count too.
    float y0 = std::min(0.0f, _contentSize.height), y1 = std::max(0.0f, _contentSize.height);
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

void SpriteButton::onMouseDown(EventMouse* event)
{
    if (!_enabled || event->getMouseButton() != EventMouse::BUTTON_LEFT || !isShown())
        return;
    if (!hitTest(event->getLocation()))
        return;
    _pressed = true;
    event->stopPropagation();
}

void SpriteButton::onMouseUp(EventMouse* event)
{
    if (!_pressed || event->getMouseButton() != EventMouse::BUTTON_LEFT)
        return;
    // Cleared before the hit test, so a release outside ends the press and is still taken, without
    // a click.
    _pressed = false;
    event->stopPropagation();
    if (!_enabled || !isShown() || !hitTest(event->getLocation()) || !_onClick)
        return;
    // The callback may take the button out of the scene.
    retain();
    // Runs a copy, since the callback may call setCallback and replace the function while it runs.
    ClickCallback onClick = _onClick;
    onClick();
    release();
}

} // namespace cocos2d
