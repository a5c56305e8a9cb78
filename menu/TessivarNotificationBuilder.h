#pragma once

#include <string>

#include "Geometry.h"
#include "menu/BioNotificationBuilder.h"

namespace cocos2d {
class Animation;
}

struct Gfx;

// Makes a toast's still icon: the image as a square-ish sprite of `size`
// window diagonals.
struct NotificationIconFactory {
    NotificationIconFactory(const Gfx& image, const cocos2d::Size& size);
    cocos2d::Node* operator()() const;

    std::string imageFile;
    cocos2d::Size size; // window-diagonal units
};

// The game's toasts: a framed background at least two thirds of its
// image's size, the text in the menu font wrapped at 0.7 of the window
// width, a still or animated icon, and a fade or a slide in from beyond
// the window edge. Centred at the bottom of the window by default.
class TessivarNotificationBuilder : public BioNotificationBuilder {
public:
    TessivarNotificationBuilder();
    ~TessivarNotificationBuilder() override = default;

    BIO_NOTIFICATION_BUILDER_CHAIN(TessivarNotificationBuilder)

    virtual TessivarNotificationBuilder& setText(std::string text, float sizeFactor);
    virtual TessivarNotificationBuilder& setIcon(const Gfx& image, const cocos2d::Size& size,
                                                 const cocos2d::Vec2& anchor);
    // The icon plays the animation once while the toast is shown: the show
    // duration becomes the animation's. Every toast filled afterwards gets
    // an animation player of its own.
    virtual TessivarNotificationBuilder& setIconAnimation(cocos2d::Animation* animation, float scale,
                                                          const cocos2d::Vec2& anchor);
    // 0 fades the toast in and out; 1 slides it in from beyond the window
    // edge on its side of the host's origin and back out. Other kinds
    // change nothing.
    virtual TessivarNotificationBuilder& setSlideAnimation(int kind);

    enum SlideKind { Fade = 0, SlideFromOutside = 1 };
};

// a + (b - a) x t.
cocos2d::Vec2 lerpVec2(const cocos2d::Vec2& a, const cocos2d::Vec2& b, float t);
