#pragma once

#include <functional>
#include <string>

#include "menu/BioMenuItem.h"

namespace cocos2d {
class Label;
}

// The pressable item of a page: an upper-case caption under it, a pressed
// and a selected state. The menu scene moves the selection and presses the
// button with the device that did it; the button runs its press callback
// and plays the menu click.
class BioMenuButton : public BioMenuItem {
public:
    using PressCallback = std::function<void(BioMenuButton*, BioInputSource)>;
    using SelectionCallback = std::function<void(BioMenuButton*, bool)>;

    // Starts its animation clock (the value) somewhere in its first two
    // minutes, so buttons side by side don't move in step.
    BioMenuButton();
    ~BioMenuButton() override = default;

    void destroyNode() override;
    // The item's update, then the clock advances while there is a
    // background to animate.
    void update(float dt) override;
    // The item's node with the caption hanging centred under it.
    cocos2d::Node* createNode() override;
    // Shown pressed: scaled up a little.
    virtual void setPressed(bool flag);
    // onSelectionChanged hears changes (while the node exists); onSelected
    // hears every call.
    virtual void setSelected(bool flag);

    // Stored in upper case; shown at once when the caption exists.
    void setText(std::string newText);
    PressCallback getOnPress() const { return onPress; }
    // The activation: the press callback, then the click. Nothing at all
    // without a press callback.
    void press(BioInputSource source);

    std::string text;
    bool pressed = false;
    bool selected = false;
    cocos2d::Label* label = nullptr; // a child of the node, not retained
    SelectionCallback onSelectionChanged;
    SelectionCallback onSelected;
    PressCallback onPress;

    static constexpr float captionSizeFactor = 0.8f;
    static constexpr float pressedScale = 1.05f;
};

class BioMenuButtonBuilder : public BioMenuItemBuilder {
public:
    explicit BioMenuButtonBuilder(BioMenuScene* owner);

    BIO_MENU_ITEM_BUILDER_CHAIN(BioMenuButtonBuilder)
    void applyTo(BioMenuObject* object) override;
    // Makes a button at the end of the menu's list.
    BioMenuButton* addTo(BioMenu* menu) override;
    virtual BioMenuButtonBuilder& setLabelOffset(float offset);
    virtual BioMenuButtonBuilder& setOnPress(BioMenuButton::PressCallback callback);
    virtual BioMenuButtonBuilder& setOnSelected(BioMenuButton::SelectionCallback callback);
    virtual BioMenuButtonBuilder& setOnSelectionChanged(BioMenuButton::SelectionCallback callback);
    virtual BioMenuButtonBuilder& setText(std::string newText);

    std::string text;
    float labelOffset = 0.0f;
    BioMenuButton::PressCallback onPress;
    BioMenuButton::SelectionCallback onSelected;
    BioMenuButton::SelectionCallback onSelectionChanged;
};

#define BIO_MENU_BUTTON_BUILDER_CHAIN(Self)                                                                           \
    BIO_MENU_ITEM_BUILDER_CHAIN(Self)                                                                                 \
    Self& setLabelOffset(float offset) override { BioMenuButtonBuilder::setLabelOffset(offset); return *this; }      \
    Self& setOnPress(BioMenuButton::PressCallback callback) override                                                  \
    {                                                                                                                 \
        BioMenuButtonBuilder::setOnPress(std::move(callback));                                                        \
        return *this;                                                                                                 \
    }                                                                                                                 \
    Self& setOnSelected(BioMenuButton::SelectionCallback callback) override                                           \
    {                                                                                                                 \
        BioMenuButtonBuilder::setOnSelected(std::move(callback));                                                     \
        return *this;                                                                                                 \
    }                                                                                                                 \
    Self& setOnSelectionChanged(BioMenuButton::SelectionCallback callback) override                                   \
    {                                                                                                                 \
        BioMenuButtonBuilder::setOnSelectionChanged(std::move(callback));                                             \
        return *this;                                                                                                 \
    }                                                                                                                 \
    Self& setText(std::string newText) override { BioMenuButtonBuilder::setText(std::move(newText)); return *this; }
