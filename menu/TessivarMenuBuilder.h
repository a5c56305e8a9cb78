#pragma once

#include "menu/BioMenuBuilder.h"

// The game's pages: a two-ring background 1.2 of the diagonal across, and
// a 0.1 s fade of the page's items in and out; the button that opens a
// page fades its icon and caption the other way. Each page wants a builder
// of its own (its background can belong to one page only).
class TessivarMenuBuilder : public BioMenuBuilder {
public:
    explicit TessivarMenuBuilder(BioMenuScene* owner);
    ~TessivarMenuBuilder() override = default;

    BIO_MENU_BUILDER_CHAIN(TessivarMenuBuilder)
    BioMenu* build(BioMenuButton* opener) override;

    // Outer and inner ring, autoreleased.
    static cocos2d::Node* makeBackground();
};
