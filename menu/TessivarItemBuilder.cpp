#include "menu/TessivarItemBuilder.h"

#include <utility>

#include "menu/TessivarStyle.h"

TessivarItemBuilder::TessivarItemBuilder(BioMenuScene* owner)
    : BioMenuItemBuilder(owner)
{
}

TessivarItemBuilder& TessivarItemBuilder::setStateIcons(std::map<const Gfx*, int> stateIcons,
                                                        std::function<int()> state)
{
    setOnCreate(makeStateIconCallback(stateIconsOf(stateIcons), std::move(state), menu_tags::itemIcons, 0.8f));
    return *this;
}
