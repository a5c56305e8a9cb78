#include "menu/BioMenuBuilder.h"

#include "menu/BioMenu.h"
#include "menu/BioMenuButton.h"
#include "menu/BioMenuScene.h"

BioMenuBuilder::BioMenuBuilder(BioMenuScene* owner)
    : BioMenuObjectBuilder(owner)
{
}

void BioMenuBuilder::applyTo(BioMenuObject* object)
{
    BioMenuObjectBuilder::applyTo(object);
    static_cast<BioMenu*>(object)->overlay = overlay;
}

BioMenuBuilder& BioMenuBuilder::setOverlay(bool flag)
{
    overlay = flag;
    return *this;
}

BioMenu* BioMenuBuilder::build(BioMenuButton* opener)
{
    auto* menu = new BioMenu();
    applyTo(menu);
    if (opener) {
        BioMenuScene* owner = scene;
        opener->onPress = [owner, menu](BioMenuButton* pressed, BioInputSource source) {
            owner->showMenu(menu, pressed, true, source);
        };
    }
    scene->addMenu(menu);
    menu->scene = scene;
    return menu;
}
