#include "menu/TessivarStyle.h"

#include <cmath>

#include "Node.h"
#include "resources/Images.h"

const BioMenuItem::Animation defaultFloatingAnimation = makeFloatingAnimation(0.005f, 10.0f);

const BioMenuItem::Animation defaultItemAnimation = [](BioMenuItem* item, float dt, float elapsed) {
    defaultFloatingAnimation(item, dt, elapsed);
    if (item->hasNode())
        item->node->setScale(1.02f + 0.02f * std::sin(elapsed * 2.0f * 3.14159265f / 5.0f));
};

const std::map<bool, const Gfx*> fullscreenIcons = {
    {false, &GFX_MENU_ENTER_FULLSCREEN},
    {true, &GFX_MENU_ENTER_WINDOWED_MODE},
};
