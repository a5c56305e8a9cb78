#pragma once

#include <functional>
#include <map>

#include "menu/BioMenuItem.h"

struct Gfx;

// The game's plain items, with optional icons switched by a state.
class TessivarItemBuilder : public BioMenuItemBuilder {
public:
    explicit TessivarItemBuilder(BioMenuScene* owner);

    BIO_MENU_ITEM_BUILDER_CHAIN(TessivarItemBuilder)
    // One icon per state value, 0.8 of the item's size; the one for state()
    // is shown when the item's node is made. Replaces any onCreate.
    TessivarItemBuilder& setStateIcons(std::map<const Gfx*, int> stateIcons, std::function<int()> state);
};
