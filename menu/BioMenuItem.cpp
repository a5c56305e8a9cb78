#include "menu/BioMenuItem.h"

#include <cmath>
#include <utility>

#include "Node.h"
#include "app/Random.h"
#include "app/ScreenUtils.h"
#include "menu/BioMenu.h"
#include "menu/Wobble.h"

namespace {

constexpr double pi = 3.141592653589793;

// The themed buttons keep their icons in a container with this tag; the
// default animation lets it breathe.
constexpr int iconContainerTag = 14;

// Floats like makeFloatingAnimation(0.005, 30) and lets a button's icons
// breathe and sway, on a phase of its own.
BioMenuItem::Animation makeInitialAnimation()
{
    BioMenuItem::Animation floating = makeFloatingAnimation(0.005f, 30.0f);
    const float phase = rand01() * 100.0f;
    return [floating, phase](BioMenuItem* item, float dt, float elapsed) {
        floating(item, dt, elapsed);
        const float t = elapsed + phase;
        cocos2d::Node* icons = item->hasNode() ? item->node->getChildByTag(iconContainerTag) : nullptr;
        if (!icons)
            return;
        icons->setScale(static_cast<float>(0.95 + 0.05 * std::sin(pi * t)));
        icons->setSkewX(static_cast<float>(2.0 * std::sin(2.0 * pi * t / 3.0)));
        icons->setSkewY(static_cast<float>(3.0 * std::cos(pi * t / 2.0)));
    };
}

} // namespace

void BioMenuItem::update(float dt)
{
    BioMenuObject::update(dt);
    if (animation)
        animation(this, dt, elapsed);
}

cocos2d::Node* BioMenuItem::createNode()
{
    cocos2d::Node* itemNode = cocos2d::Node::create();
    itemNode->setCascadeOpacityEnabled(true);
    itemNode->setCascadeColorEnabled(true);
    const float d = windowDiagonal();
    itemNode->setPosition(position * d);
    itemNode->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
    itemNode->setContentSize(cocos2d::Size(size * d, size * d));
    if (background) {
        background->setContentSize(itemNode->getContentSize());
        background->setTag(menu_layer::backgroundTag);
        background->setPosition(size * d * 0.5f, size * d * 0.5f);
        itemNode->addChild(background, menu_layer::backgroundZ);
    }
    return itemNode;
}

void BioMenuItem::setPosition(float x, float y)
{
    position = cocos2d::Vec2(x, y);
    if (node)
        node->setPosition(position * windowDiagonal());
}

BioMenuItemBuilder::BioMenuItemBuilder(BioMenuScene* owner)
    : BioMenuObjectBuilder(owner), animation(makeInitialAnimation())
{
}

void BioMenuItemBuilder::applyTo(BioMenuObject* object)
{
    BioMenuObjectBuilder::applyTo(object);
    auto* item = static_cast<BioMenuItem*>(object);
    item->setPosition(position.x, position.y);
    item->animation = animation;
}

BioMenuItemBuilder& BioMenuItemBuilder::setPosition(float x, float y)
{
    position = cocos2d::Vec2(x, y);
    return *this;
}

BioMenuItemBuilder& BioMenuItemBuilder::setAnimation(BioMenuItem::Animation newAnimation)
{
    animation = std::move(newAnimation);
    return *this;
}

BioMenuItem* BioMenuItemBuilder::addTo(BioMenu* menu) { return addItem(new BioMenuItem(), menu); }

BioMenuItem* BioMenuItemBuilder::addItem(BioMenuItem* item, BioMenu* menu)
{
    applyTo(item);
    menu->items.push_back(item);
    item->menu = menu;
    return item;
}

BioMenuItem::Animation makeFloatingAnimation(float amplitude, float period)
{
    std::function<cocos2d::Vec2(float)> wobble = makeRandomWobble(amplitude, period);
    return [wobble](BioMenuItem* item, float, float elapsed) {
        if (item->hasNode())
            item->node->setPosition((item->position + wobble(elapsed)) * windowDiagonal());
    };
}
