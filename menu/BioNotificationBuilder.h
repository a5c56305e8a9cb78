#pragma once

#include <functional>
#include <utility>

#include "Geometry.h"
#include "menu/BioNotification.h"

// Collects the parts and settings of a toast, lays its nodes out, works
// out where it goes on the screen and fills BioNotifications with it. It
// has no look of its own: the node factories and the animations come from
// the caller (the game's look is TessivarNotificationBuilder). Made on the
// stack; every applyTo makes fresh nodes through the factories.
class BioNotificationBuilder {
public:
    using NodeFactory = std::function<cocos2d::Node*()>;

    BioNotificationBuilder() = default;
    virtual ~BioNotificationBuilder() = default;

    virtual BioNotificationBuilder& setContent(NodeFactory factory);
    // The icon goes beside the content on the side the anchor names:
    // middle-left puts it left of the text, middle-top above it.
    virtual BioNotificationBuilder& setIcon(NodeFactory factory, const cocos2d::Vec2& anchor);
    virtual BioNotificationBuilder& setBackground(NodeFactory factory);
    // Where the toast's centre goes, in fractions of the window.
    virtual BioNotificationBuilder& setPosition(const cocos2d::Vec2& anchor);
    // Room around the icon and the content, in window-diagonal units.
    virtual BioNotificationBuilder& setSpacing(const cocos2d::Size& newSpacing);
    // Kept free between the toast and the window edges, in fractions of the window.
    virtual BioNotificationBuilder& setMargin(const cocos2d::Size& newMargin);
    virtual BioNotificationBuilder& setShowDuration(float seconds);
    virtual BioNotificationBuilder& setSlideAnimation(BioNotification::SlideAnimation animation);
    virtual BioNotificationBuilder& setSlideDuration(float seconds);
    virtual BioNotificationBuilder& setIconAnimation(BioNotification::IconAnimation animation);
    // Added last, in points: turns window coordinates into the host's.
    virtual BioNotificationBuilder& setOffset(const cocos2d::Vec2& newOffset);
    virtual BioNotificationBuilder& setOnRemoved(std::function<void()> callback);
    virtual BioNotificationBuilder& setOnStateEnter(BioNotification::StateCallback callback);
    virtual BioNotificationBuilder& setOnStateExit(BioNotification::StateCallback callback);
    virtual BioNotificationBuilder& setCategory(int newCategory);
    // A new toast, filled; the caller owns it (normally hands it to a manager).
    virtual BioNotification* build();
    virtual BioNotificationBuilder& setOnShown(std::function<void()> callback);
    // Fills a toast, replacing (and taking off its parent) any node it had.
    virtual void applyTo(BioNotification& notification);
    // The toast's root node: background, icon and content, centred on the
    // root's origin, the root as large as the whole.
    virtual cocos2d::Node* layout();
    // Where the centre of a toast of `size` points goes in the host.
    virtual cocos2d::Vec2 place(const cocos2d::Size& size);

    NodeFactory contentFactory;
    NodeFactory iconFactory;
    NodeFactory backgroundFactory;
    cocos2d::Vec2 iconAnchor;
    cocos2d::Vec2 position = cocos2d::Vec2::ANCHOR_MIDDLE_BOTTOM;
    cocos2d::Size spacing;
    cocos2d::Size margin;
    cocos2d::Vec2 offset;
    float showDuration = 2.0f;
    int category = 0;
    BioNotification::SlideAnimation slideAnimation;
    float slideDuration = 0.3f;
    BioNotification::IconAnimation iconAnimation;
    std::function<void()> onShown;
    std::function<void()> onRemoved;
    BioNotification::StateCallback onStateEnter;
    BioNotification::StateCallback onStateExit;

    // A toast without a slide animation comes and goes this fast.
    static constexpr float instantSlideSeconds = 0.01f;
};

// (anchor - middle) x 2: the side of the content an icon anchor puts the
// icon on, (-1, 0) for middle-left, (0, 1) for middle-top.
cocos2d::Vec2 anchorDirection(const cocos2d::Vec2& anchor);

// Derived builders repeat the inherited setters with their own return type,
// so that a chain of calls keeps the most derived builder whatever the
// order of the calls.
#define BIO_NOTIFICATION_BUILDER_CHAIN(Self)                                                                          \
    Self& setContent(NodeFactory factory) override                                                                    \
    {                                                                                                                 \
        BioNotificationBuilder::setContent(std::move(factory));                                                       \
        return *this;                                                                                                 \
    }                                                                                                                 \
    Self& setIcon(NodeFactory factory, const cocos2d::Vec2& anchor) override                                          \
    {                                                                                                                 \
        BioNotificationBuilder::setIcon(std::move(factory), anchor);                                                  \
        return *this;                                                                                                 \
    }                                                                                                                 \
    Self& setBackground(NodeFactory factory) override                                                                 \
    {                                                                                                                 \
        BioNotificationBuilder::setBackground(std::move(factory));                                                    \
        return *this;                                                                                                 \
    }                                                                                                                 \
    Self& setPosition(const cocos2d::Vec2& anchor) override                                                           \
    {                                                                                                                 \
        BioNotificationBuilder::setPosition(anchor);                                                                  \
        return *this;                                                                                                 \
    }                                                                                                                 \
    Self& setSpacing(const cocos2d::Size& newSpacing) override                                                        \
    {                                                                                                                 \
        BioNotificationBuilder::setSpacing(newSpacing);                                                               \
        return *this;                                                                                                 \
    }                                                                                                                 \
    Self& setMargin(const cocos2d::Size& newMargin) override                                                          \
    {                                                                                                                 \
        BioNotificationBuilder::setMargin(newMargin);                                                                 \
        return *this;                                                                                                 \
    }                                                                                                                 \
    Self& setShowDuration(float seconds) override                                                                     \
    {                                                                                                                 \
        BioNotificationBuilder::setShowDuration(seconds);                                                             \
        return *this;                                                                                                 \
    }                                                                                                                 \
    Self& setSlideAnimation(BioNotification::SlideAnimation animation) override                                       \
    {                                                                                                                 \
        BioNotificationBuilder::setSlideAnimation(std::move(animation));                                              \
        return *this;                                                                                                 \
    }                                                                                                                 \
    Self& setSlideDuration(float seconds) override                                                                    \
    {                                                                                                                 \
        BioNotificationBuilder::setSlideDuration(seconds);                                                            \
        return *this;                                                                                                 \
    }                                                                                                                 \
    Self& setIconAnimation(BioNotification::IconAnimation animation) override                                         \
    {                                                                                                                 \
        BioNotificationBuilder::setIconAnimation(std::move(animation));                                               \
        return *this;                                                                                                 \
    }                                                                                                                 \
    Self& setOffset(const cocos2d::Vec2& newOffset) override                                                          \
    {                                                                                                                 \
        BioNotificationBuilder::setOffset(newOffset);                                                                 \
        return *this;                                                                                                 \
    }                                                                                                                 \
    Self& setOnRemoved(std::function<void()> callback) override                                                       \
    {                                                                                                                 \
        BioNotificationBuilder::setOnRemoved(std::move(callback));                                                    \
        return *this;                                                                                                 \
    }                                                                                                                 \
    Self& setOnStateEnter(BioNotification::StateCallback callback) override                                           \
    {                                                                                                                 \
        BioNotificationBuilder::setOnStateEnter(std::move(callback));                                                 \
        return *this;                                                                                                 \
    }                                                                                                                 \
    Self& setOnStateExit(BioNotification::StateCallback callback) override                                            \
    {                                                                                                                 \
        BioNotificationBuilder::setOnStateExit(std::move(callback));                                                  \
        return *this;                                                                                                 \
    }                                                                                                                 \
    Self& setCategory(int newCategory) override                                                                       \
    {                                                                                                                 \
        BioNotificationBuilder::setCategory(newCategory);                                                             \
        return *this;                                                                                                 \
    }                                                                                                                 \
    Self& setOnShown(std::function<void()> callback) override                                                         \
    {                                                                                                                 \
        BioNotificationBuilder::setOnShown(std::move(callback));                                                      \
        return *this;                                                                                                 \
    }
