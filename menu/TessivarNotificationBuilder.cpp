#include "menu/TessivarNotificationBuilder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "Animation.h"
#include "Director.h"
#include "Label.h"
#include "Scale9Sprite.h"
#include "Sprite.h"
#include "SpriteFrame.h"
#include "app/ScreenUtils.h"
#include "menu/MenuText.h"
#include "resources/Images.h"

namespace {

constexpr double pi = 3.141592653589793;
// The toast frame's border with its inner line: 18 of its image's pixels,
// and the frame's ends are drawn at the image's own size.
constexpr float frameBorder = 18.0f;
// The animated icon inside a toast's root; it holds its own player.
constexpr int animatedIconTag = 3101;

cocos2d::Node* makeBackground()
{
    auto* frame = cocos2d::ui::Scale9Sprite::create(GFX_MENU_NOTIFICATION_BACKGROUND.getName());
    if (!frame)
        return nullptr;
    const cocos2d::Size own = frame->getContentSize();
    frame->setContentSize(own * 2.0f / 3.0f);
    return frame;
}

// Alive as long as somebody holds a copy: the builder's factory keeps the
// animation it plays.
std::shared_ptr<cocos2d::Animation> hold(cocos2d::Animation* animation)
{
    animation->retain();
    return std::shared_ptr<cocos2d::Animation>(animation, [](cocos2d::Animation* a) { a->release(); });
}

} // namespace

cocos2d::Vec2 lerpVec2(const cocos2d::Vec2& a, const cocos2d::Vec2& b, float t) { return a + (b - a) * t; }

NotificationIconFactory::NotificationIconFactory(const Gfx& image, const cocos2d::Size& iconSize)
    : imageFile(image.getName()), size(iconSize)
{
}

cocos2d::Node* NotificationIconFactory::operator()() const
{
    cocos2d::SpriteExt* icon = cocos2d::SpriteExt::create(imageFile);
    if (!icon)
        return nullptr;
    const float diagonal = windowDiagonal();
    icon->setContentSize(cocos2d::Size(size.width * diagonal, size.height * diagonal));
    return icon;
}

TessivarNotificationBuilder::TessivarNotificationBuilder() { setBackground(makeBackground); }

TessivarNotificationBuilder& TessivarNotificationBuilder::setText(std::string text, float sizeFactor)
{
    setContent([text = std::move(text), sizeFactor]() -> cocos2d::Node* {
        cocos2d::Label* label = makeLabel(text, sizeFactor, cocos2d::TextHAlignment::CENTER, cocos2d::Size::ZERO);
        if (!label)
            return nullptr;
        label->setMaxLineWidth(0.7f * cocos2d::Director::getInstance()->getWinSize().width);
        // The frame's border is drawn inside the toast: the text keeps clear
        // of it by a quarter of its height, or its ends run into it.
        const cocos2d::Size box = label->getContentSize();
        const float room = frameBorder + 0.25f * label->getFontSize();
        cocos2d::Node* padded = cocos2d::Node::create();
        padded->setCascadeOpacityEnabled(true);
        padded->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
        padded->setContentSize(cocos2d::Size(box.width + 2.0f * room, box.height));
        label->setPosition(0.5f * box.width + room, 0.5f * box.height);
        padded->addChild(label);
        return padded;
    });
    return *this;
}

TessivarNotificationBuilder& TessivarNotificationBuilder::setIcon(const Gfx& image, const cocos2d::Size& size,
                                                                  const cocos2d::Vec2& anchor)
{
    setIcon(NotificationIconFactory(image, size), anchor);
    return *this;
}

TessivarNotificationBuilder& TessivarNotificationBuilder::setIconAnimation(cocos2d::Animation* animation,
                                                                           float scale,
                                                                           const cocos2d::Vec2& anchor)
{
    // Each toast's icon owns the player of its animation (as its user
    // object), so toasts filled by one builder never share one: it goes
    // with the icon, whichever toast goes first.
    std::shared_ptr<cocos2d::Animation> held = hold(animation);
    setIcon(
        [held, scale]() -> cocos2d::Node* {
            const auto& frames = held->getFrames();
            cocos2d::Size size;
            if (!frames.empty() && frames.front()->getSpriteFrame())
                size = frames.front()->getSpriteFrame()->getRect().size;
            cocos2d::Sprite* icon = cocos2d::Sprite::create();
            icon->setContentSize(size);
            icon->setScale(scale);
            icon->setTag(animatedIconTag);
            cocos2d::Animate* player = cocos2d::Animate::create(held.get());
            icon->setUserObject(player);
            player->startWithTarget(icon);
            player->update(0.0f);
            return icon;
        },
        anchor);
    setShowDuration(animation->getDuration());
    setIconAnimation([](cocos2d::Node* root, float progress) {
        cocos2d::Node* icon = root ? root->getChildByTag(animatedIconTag) : nullptr;
        if (auto* player = icon ? dynamic_cast<cocos2d::Animate*>(icon->getUserObject()) : nullptr)
            player->update(progress);
    });
    return *this;
}

TessivarNotificationBuilder& TessivarNotificationBuilder::setSlideAnimation(int kind)
{
    if (kind == Fade) {
        setSlideAnimation([](cocos2d::Node* node, const cocos2d::Vec2&, float progress) {
            const int opacity = std::clamp(static_cast<int>(progress * 255.0f), 0, 255);
            node->setOpacity(static_cast<uint8_t>(opacity));
        });
    } else if (kind == SlideFromOutside) {
        const cocos2d::Size window = cocos2d::Director::getInstance()->getWinSize();
        setSlideAnimation([window](cocos2d::Node* node, const cocos2d::Vec2& position, float progress) {
            // From one window size away, on the toast's side of the host's origin.
            cocos2d::Vec2 direction = position.getNormalized();
            if (position.x == 0.0f && position.y == 0.0f)
                direction = cocos2d::Vec2(0.0f, -1.0f);
            const cocos2d::Vec2 start(window.width * direction.x, window.height * direction.y);
            const float c = std::min(progress, 1.0f);
            const float eased = static_cast<float>(0.5 * std::cos((c + 1.0f) * pi) + 0.5);
            node->setPosition(lerpVec2(start, position, eased));
        });
    }
    return *this;
}
