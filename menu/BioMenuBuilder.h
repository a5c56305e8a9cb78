#pragma once

#include "menu/BioMenuObject.h"

class BioMenu;
class BioMenuButton;

// Builds the pages of a menu scene and files them with it; a page given
// the button that opens it makes that button's press open the page.
class BioMenuBuilder : public BioMenuObjectBuilder {
public:
    explicit BioMenuBuilder(BioMenuScene* owner);

    BIO_MENU_OBJECT_BUILDER_CHAIN(BioMenuBuilder)
    void applyTo(BioMenuObject* object) override;
    virtual BioMenuBuilder& setOverlay(bool flag);
    // The new page, owned by the scene. With an opener, pressing it shows
    // the page (animated, zooming out of the pressed button).
    virtual BioMenu* build(BioMenuButton* opener);

    bool overlay = false;
};

#define BIO_MENU_BUILDER_CHAIN(Self)                                                                                  \
    BIO_MENU_OBJECT_BUILDER_CHAIN(Self)                                                                               \
    Self& setOverlay(bool flag) override { BioMenuBuilder::setOverlay(flag); return *this; }
