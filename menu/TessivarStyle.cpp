#include "menu/TessivarStyle.h"

#include <cmath>

#include "ActionEase.h"
#include "ActionInstant.h"
#include "ActionInterval.h"
#include "Node.h"
#include "Sprite.h"
#include "app/Random.h"
#include "app/ScreenUtils.h"
#include "menu/BioMenu.h"
#include "menu/BioMenuButton.h"
#include "resources/Images.h"

const BioMenuItem::Animation defaultFloatingAnimation = makeFloatingAnimation(defaultItemFloat, 10.0f);

const BioMenuItem::Animation defaultItemAnimation = [](BioMenuItem* item, float dt, float elapsed) {
    defaultFloatingAnimation(item, dt, elapsed);
    constexpr float breath = 0.5f * (defaultItemLargestScale - 1.0f);
    if (item->hasNode())
        item->node->setScale(1.0f + breath + breath * std::sin(elapsed * 2.0f * 3.14159265f / 5.0f));
};

const std::map<bool, const Gfx*> fullscreenIcons = {
    {false, &GFX_MENU_ENTER_FULLSCREEN},
    {true, &GFX_MENU_ENTER_WINDOWED_MODE},
};

namespace {

constexpr double pi = 3.141592653589793;

} // namespace

void ringWobble(BioMenuObject* element, float value)
{
    cocos2d::Node* background = element->background;
    if (!background || background->getChildrenCount() <= 2)
        return;
    const float a = static_cast<float>(value * 2.0f * pi);
    if (cocos2d::Node* outer = background->getChildByTag(menu_tags::outerRing)) {
        outer->setScale(1.01f + 0.01f * std::sin(a));
        outer->setSkewX(1.2f * std::sin(a / 3.0f));
        outer->setSkewY(1.2f * std::cos(a / 5.0f));
    }
    if (cocos2d::Node* inner = background->getChildByTag(menu_tags::innerRing)) {
        inner->setScale(0.99f + 0.01f * std::sin(a));
        inner->setSkewX(1.2f * std::sin(a * 0.25f));
        inner->setSkewY(1.2f * std::cos(a * 0.5f));
    }
}

void selectionHighlight(BioMenuButton* button, bool selected)
{
    cocos2d::Node* highlight = button->background ? button->background->getChildByTag(menu_tags::highlight) : nullptr;
    if (!highlight)
        return;
    // Quick changes of mind never leave two animations running.
    highlight->stopAllActions();
    if (!selected) {
        highlight->runAction(cocos2d::Sequence::create(cocos2d::FadeOut::create(0.3f), cocos2d::Hide::create()));
        return;
    }
    highlight->setOpacity(0);
    highlight->setVisible(true);
    highlight->setRotation(rand01() * 360.0f);
    highlight->runAction(cocos2d::FadeIn::create(0.3f));
    highlight->runAction(cocos2d::RepeatForever::create(cocos2d::Sequence::create(
        cocos2d::EaseInOut::create(cocos2d::RotateBy::create(2.5f, 4.0f), 1.8f),
        cocos2d::EaseInOut::create(cocos2d::RotateBy::create(2.5f, -4.0f), 1.8f))));
}

void fadeTransition(BioMenuObject* element, float progress)
{
    const auto alpha = static_cast<uint8_t>(static_cast<int>(progress * 255.0f));
    if (auto* menu = dynamic_cast<BioMenu*>(element)) {
        for (BioMenuItem* item : menu->items)
            item->getNode()->setOpacity(alpha);
        return;
    }
    if (!element->hasNode())
        return;
    for (cocos2d::Node* child : element->node->getChildren()) {
        if (child->getTag() != menu_layer::backgroundTag)
            child->setOpacity(alpha);
    }
}

StateIcons stateIconsOf(const std::map<const Gfx*, int>& icons)
{
    StateIcons named;
    for (const auto& [image, value] : icons) {
        if (image)
            named.emplace_back(image->getName(), value);
    }
    return named;
}

BioMenuObject::Callback makeStateIconCallback(StateIcons icons, std::function<int()> state, int containerTag,
                                              float sideFactor)
{
    return [icons = std::move(icons), state = std::move(state), containerTag, sideFactor](BioMenuObject* element) {
        cocos2d::Node* node = element->node;
        const float side = element->size * sideFactor * windowDiagonal();
        cocos2d::Node* container = cocos2d::Node::create();
        container->setTag(containerTag);
        container->setPosition(node->getContentSize().width / 2.0f, node->getContentSize().height / 2.0f);
        node->addChild(container, menu_layer::itemZ);
        const int current = state();
        for (const auto& [file, value] : icons) {
            cocos2d::SpriteExt* sprite = cocos2d::SpriteExt::create(file);
            if (!sprite)
                continue;
            sprite->setContentSize(cocos2d::Size(side, side));
            sprite->setVisible(value == current);
            sprite->setTag(value);
            container->addChild(sprite);
        }
    };
}
