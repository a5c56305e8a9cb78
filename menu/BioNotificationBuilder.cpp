#include "menu/BioNotificationBuilder.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Node.h"
#include "app/ScreenUtils.h"
#include "menu/MenuText.h"

namespace {

cocos2d::Size scaledSize(const cocos2d::Node* node)
{
    const cocos2d::Size size = node->getContentSize();
    return cocos2d::Size(size.width * node->getScaleX(), size.height * node->getScaleY());
}

// a / b, or 0 where b is 0 (an empty toast has nothing to share out).
float share(float a, float b) { return b != 0.0f ? a / b : 0.0f; }

} // namespace

cocos2d::Vec2 anchorDirection(const cocos2d::Vec2& anchor)
{
    return (anchor - cocos2d::Vec2::ANCHOR_MIDDLE) * 2.0f;
}

BioNotificationBuilder& BioNotificationBuilder::setContent(NodeFactory factory)
{
    contentFactory = std::move(factory);
    return *this;
}

BioNotificationBuilder& BioNotificationBuilder::setIcon(NodeFactory factory, const cocos2d::Vec2& anchor)
{
    iconFactory = std::move(factory);
    iconAnchor = anchor;
    return *this;
}

BioNotificationBuilder& BioNotificationBuilder::setBackground(NodeFactory factory)
{
    backgroundFactory = std::move(factory);
    return *this;
}

BioNotificationBuilder& BioNotificationBuilder::setPosition(const cocos2d::Vec2& anchor)
{
    position = anchor;
    return *this;
}

BioNotificationBuilder& BioNotificationBuilder::setSpacing(const cocos2d::Size& newSpacing)
{
    spacing = newSpacing;
    return *this;
}

BioNotificationBuilder& BioNotificationBuilder::setMargin(const cocos2d::Size& newMargin)
{
    margin = newMargin;
    return *this;
}

BioNotificationBuilder& BioNotificationBuilder::setShowDuration(float seconds)
{
    showDuration = seconds;
    return *this;
}

BioNotificationBuilder& BioNotificationBuilder::setSlideAnimation(BioNotification::SlideAnimation animation)
{
    slideAnimation = std::move(animation);
    return *this;
}

BioNotificationBuilder& BioNotificationBuilder::setSlideDuration(float seconds)
{
    slideDuration = seconds;
    return *this;
}

BioNotificationBuilder& BioNotificationBuilder::setIconAnimation(BioNotification::IconAnimation animation)
{
    iconAnimation = std::move(animation);
    return *this;
}

BioNotificationBuilder& BioNotificationBuilder::setOffset(const cocos2d::Vec2& newOffset)
{
    offset = newOffset;
    return *this;
}

BioNotificationBuilder& BioNotificationBuilder::setOnRemoved(std::function<void()> callback)
{
    onRemoved = std::move(callback);
    return *this;
}

BioNotificationBuilder& BioNotificationBuilder::setOnStateEnter(BioNotification::StateCallback callback)
{
    onStateEnter = std::move(callback);
    return *this;
}

BioNotificationBuilder& BioNotificationBuilder::setOnStateExit(BioNotification::StateCallback callback)
{
    onStateExit = std::move(callback);
    return *this;
}

BioNotificationBuilder& BioNotificationBuilder::setCategory(int newCategory)
{
    category = newCategory;
    return *this;
}

BioNotification* BioNotificationBuilder::build()
{
    auto* notification = new BioNotification();
    applyTo(*notification);
    return notification;
}

BioNotificationBuilder& BioNotificationBuilder::setOnShown(std::function<void()> callback)
{
    onShown = std::move(callback);
    return *this;
}

void BioNotificationBuilder::applyTo(BioNotification& n)
{
    n.showDuration = showDuration;
    n.category = category;

    cocos2d::Node* root = layout();
    if (n.node) {
        n.node->removeFromParentAndCleanup(true);
        n.node->release();
    }
    n.node = root;
    n.node->retain();
    n.position = place(root->getContentSize());

    if (slideAnimation) {
        n.slideAnimation = slideAnimation;
        n.slideDuration = slideDuration;
    } else {
        n.slideAnimation = [](cocos2d::Node*, const cocos2d::Vec2&, float) {};
        n.slideDuration = instantSlideSeconds;
    }
    // The manager calls these without asking: none may stay empty.
    n.iconAnimation = iconAnimation ? iconAnimation : [](cocos2d::Node*, float) {};
    n.onShown = onShown ? onShown : [] {};
    n.onRemoved = onRemoved ? onRemoved : [] {};
    n.onStateEnter = onStateEnter ? onStateEnter : [](BioNotificationManager*, BioNotificationStateId) {};
    n.onStateExit = onStateExit ? onStateExit : [](BioNotificationManager*, BioNotificationStateId) {};
}

cocos2d::Node* BioNotificationBuilder::layout()
{
    cocos2d::Node* root = cocos2d::Node::create();
    cocos2d::Size total;

    // A factory that can't make its part (an image or the font missing)
    // leaves that part out.
    cocos2d::Node* background = backgroundFactory ? backgroundFactory() : nullptr;
    if (background)
        root->addChild(background, 1);
    cocos2d::Node* icon = iconFactory ? iconFactory() : nullptr;
    if (icon) {
        total = scaledSize(icon);
        root->addChild(icon, 2);
    }
    cocos2d::Node* content = contentFactory ? contentFactory() : nullptr;
    if (content) {
        total = scaledSize(content);
        root->addChild(content, 2);
    }

    const float diagonal = windowDiagonal();
    const cocos2d::Size room(spacing.width * diagonal, spacing.height * diagonal);
    if (icon && content) {
        // Each box with its room around it; the two touch along the
        // icon's direction, and the pair is centred on the root's origin.
        const cocos2d::Size a = scaledSize(content) + room;
        const cocos2d::Size b = scaledSize(icon) + room;
        const cocos2d::Vec2 k = anchorDirection(iconAnchor);
        total = a + cocos2d::Size(std::fabs(b.width * k.x), std::fabs(b.height * k.y));
        total.width = std::max({a.width, b.width, total.width});
        total.height = std::max({a.height, b.height, total.height});
        const float hx = total.width * k.x * 0.5f;
        const float hy = total.height * k.y * 0.5f;
        content->setPosition(-hx * share(b.width, total.width), -hy * share(b.height, total.height));
        icon->setPosition(hx * share(a.width, total.width), hy * share(a.height, total.height));
    } else {
        total = total + room;
    }

    if (background) {
        // Only ever enlarged: the background's own size is the smallest toast.
        const cocos2d::Size own = background->getContentSize();
        total = cocos2d::Size(std::max(total.width, own.width), std::max(total.height, own.height));
        background->setContentSize(total);
    }
    root->setCascadeOpacityEnabled(true);
    root->setContentSize(total);
    return root;
}

cocos2d::Vec2 BioNotificationBuilder::place(const cocos2d::Size& size)
{
    return placeInWindow(position, size, margin, offset);
}
