#include "menu/BioMenuButton.h"

#include <utility>

#include "Label.h"
#include "app/AudioManager.h"
#include "app/Random.h"
#include "app/ScreenUtils.h"
#include "menu/BioMenu.h"
#include "menu/MenuText.h"
#include "resources/Sounds.h"

BioMenuButton::BioMenuButton() { value = rand01() * 120.0f; }

void BioMenuButton::destroyNode()
{
    label = nullptr;
    BioMenuItem::destroyNode();
}

void BioMenuButton::update(float dt)
{
    BioMenuItem::update(dt);
    if (background)
        setValue(getValue() + dt);
}

cocos2d::Node* BioMenuButton::createNode()
{
    cocos2d::Node* buttonNode = BioMenuItem::createNode();
    buttonNode->setCascadeOpacityEnabled(true);
    buttonNode->setCascadeColorEnabled(true);
    if (!text.empty()) {
        label = makeLabel(text, captionSizeFactor, cocos2d::TextHAlignment::CENTER, cocos2d::Size::ZERO);
        if (label) {
            const float side = size * windowDiagonal();
            label->setPosition(0.5f * side, -(side * labelOffset));
            label->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE_TOP);
            buttonNode->addChild(label, menu_layer::itemZ);
        }
    }
    return buttonNode;
}

void BioMenuButton::setPressed(bool flag)
{
    if (flag == pressed)
        return;
    pressed = flag;
    if (node)
        node->setScale(pressed ? pressedScale : 1.0f);
}

void BioMenuButton::setSelected(bool flag)
{
    if (flag != selected) {
        selected = flag;
        if (node && onSelectionChanged)
            onSelectionChanged(this, flag);
    }
    if (onSelected)
        onSelected(this, flag);
}

void BioMenuButton::setText(std::string newText)
{
    text = toUpper(std::move(newText));
    if (label)
        label->setString(text);
}

void BioMenuButton::press(BioInputSource source)
{
    if (!onPress)
        return;
    // A copy: the callback may hand the button a new one.
    PressCallback callback = onPress;
    callback(this, source);
    playEffect(&MENU_CLICK, false, 0.6f);
}

BioMenuButtonBuilder::BioMenuButtonBuilder(BioMenuScene* owner)
    : BioMenuItemBuilder(owner)
{
}

void BioMenuButtonBuilder::applyTo(BioMenuObject* object)
{
    BioMenuItemBuilder::applyTo(object);
    auto* button = static_cast<BioMenuButton*>(object);
    button->labelOffset = labelOffset;
    button->setText(text);
    button->onPress = onPress;
    button->onSelected = onSelected;
    button->onSelectionChanged = onSelectionChanged;
}

BioMenuButton* BioMenuButtonBuilder::addTo(BioMenu* menu)
{
    return static_cast<BioMenuButton*>(addItem(new BioMenuButton(), menu));
}

BioMenuButtonBuilder& BioMenuButtonBuilder::setLabelOffset(float offset)
{
    labelOffset = offset;
    return *this;
}

BioMenuButtonBuilder& BioMenuButtonBuilder::setOnPress(BioMenuButton::PressCallback callback)
{
    onPress = std::move(callback);
    return *this;
}

BioMenuButtonBuilder& BioMenuButtonBuilder::setOnSelected(BioMenuButton::SelectionCallback callback)
{
    onSelected = std::move(callback);
    return *this;
}

BioMenuButtonBuilder& BioMenuButtonBuilder::setOnSelectionChanged(BioMenuButton::SelectionCallback callback)
{
    onSelectionChanged = std::move(callback);
    return *this;
}

BioMenuButtonBuilder& BioMenuButtonBuilder::setText(std::string newText)
{
    text = std::move(newText);
    return *this;
}
