#pragma once

#include <functional>
#include <string>

#include "Sprite.h"

namespace cocos2d {

class EventListenerMouse;
class EventMouse;

// A sprite that answers a click of the left mouse button: pressed and
// released inside its rectangle (its content size, wherever it is drawn,
// whatever its opacity). Clicks it takes don't reach listeners beneath it.
class SpriteButton : public SpriteExt {
public:
    using ClickCallback = std::function<void()>;

    // Null when the image can't be loaded.
    static SpriteButton* create(const std::string& filename);
    static SpriteButton* create(const std::string& filename, const ClickCallback& onClick);

    void setCallback(const ClickCallback& onClick) { _onClick = onClick; }
    const ClickCallback& getCallback() const { return _onClick; }
    // A disabled button lets clicks pass.
    void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    bool isPressed() const { return _pressed; }

    // Whether a point of the scene lies on the button.
    bool hitTest(const Vec2& scenePoint) const;

    bool initWithFile(const std::string& filename) override;

    SpriteButton();
    ~SpriteButton() override;

protected:
    void onMouseDown(EventMouse* event);
    void onMouseUp(EventMouse* event);
    bool isShown() const;

    ClickCallback _onClick;
    EventListenerMouse* _listener = nullptr; // retained
    bool _enabled = true;
    bool _pressed = false;
};

} // namespace cocos2d
