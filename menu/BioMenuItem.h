#pragma once

#include <functional>

#include "Vec2.h"
#include "menu/BioMenuObject.h"

class BioMenu;

// A placed element of a page: a decoration, a counter, a button. Its place
// is in window-diagonal units from the page's centre; its animation runs
// every frame and by default lets it float gently around that place.
class BioMenuItem : public BioMenuObject {
public:
    // Called with (item, dt, seconds since its node was made).
    using Animation = std::function<void(BioMenuItem*, float, float)>;

    BioMenuItem() = default;
    ~BioMenuItem() override = default;

    // The clock, then the animation.
    void update(float dt) override;
    // A node at the item's place, anchored at its middle, as large as the
    // item, passing opacity and colour on to its children.
    cocos2d::Node* createNode() override;

    const cocos2d::Vec2& getPosition() const { return position; }
    // Moves the node at once when it exists.
    void setPosition(float x, float y);

    BioMenu* menu = nullptr;
    Animation animation;
    cocos2d::Vec2 position;
};

// Builds items. Every item gets a floating and breathing animation unless
// setAnimation replaces it; items of one builder move in step.
class BioMenuItemBuilder : public BioMenuObjectBuilder {
public:
    explicit BioMenuItemBuilder(BioMenuScene* owner);

    BIO_MENU_OBJECT_BUILDER_CHAIN(BioMenuItemBuilder)
    void applyTo(BioMenuObject* object) override;
    virtual BioMenuItemBuilder& setPosition(float x, float y);
    virtual BioMenuItemBuilder& setAnimation(BioMenuItem::Animation newAnimation);
    // Makes an item at the end of the menu's list.
    virtual BioMenuItem* addTo(BioMenu* menu);

    cocos2d::Vec2 position;
    BioMenuItem::Animation animation;

protected:
    // Files a new item (of any kind) at the end of the menu's list.
    BioMenuItem* addItem(BioMenuItem* item, BioMenu* menu);
};

#define BIO_MENU_ITEM_BUILDER_CHAIN(Self)                                                                             \
    BIO_MENU_OBJECT_BUILDER_CHAIN(Self)                                                                               \
    Self& setPosition(float x, float y) override { BioMenuItemBuilder::setPosition(x, y); return *this; }            \
    Self& setAnimation(BioMenuItem::Animation newAnimation) override                                                  \
    {                                                                                                                 \
        BioMenuItemBuilder::setAnimation(std::move(newAnimation));                                                    \
        return *this;                                                                                                 \
    }

// Places the item's node at its place plus a random wobble of the given
// size and period (seconds). The random path is drawn once per call: items
// sharing the returned animation move in step.
BioMenuItem::Animation makeFloatingAnimation(float amplitude, float period);
