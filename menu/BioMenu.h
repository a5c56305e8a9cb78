#pragma once

#include <list>

#include "menu/BioMenuObject.h"

class BioMenuItem;

// One page of a menu: an ordered list of items (buttons among them) around
// the page's centre. The scene shows one page at a time, stacks them and
// zooms between them; the page owns its items.
class BioMenu : public BioMenuObject {
public:
    BioMenu() = default;
    ~BioMenu() override;

    // Items' nodes go with the page's node.
    void destroyNode() override;
    // The page's own clock, then every item's, with the same dt.
    void update(float dt) override;
    // Every item first, then the page itself.
    BioMenu* setEnabled(bool flag) override;
    // A bare node anchored at its middle holding the background and the
    // items, in list order.
    cocos2d::Node* createNode() override;

    // Runs the page's onShow, then every item's: the page is on screen
    // again. Makes no node.
    void notifyShown();
    std::list<BioMenuItem*> getItems() const { return items; }

    BioMenuScene* scene = nullptr;
    std::list<BioMenuItem*> items; // owned
    // Opens over the current page without zooming into it.
    bool overlay = false;
};

// Tags and z-orders that every menu element uses, and the screens rely on.
namespace menu_layer {
constexpr int backgroundTag = 1337;
constexpr int backgroundZ = 10;
constexpr int itemZ = 20;
} // namespace menu_layer
