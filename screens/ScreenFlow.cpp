#include "screens/ScreenFlow.h"

#include "Log.h"
#include "menu/BioMenuButton.h"
#include "resources/Levels.h"
#include "screens/BacteriaMenuSection.h"
#include "screens/MainMenuScene.h"

Level* selectedLevel = nullptr;

void openShopFor(MainMenuScene* scene, Level* level, BioMenuButton* opener, BioInputSource source)
{
    selectedLevel = level;
    BioMenu* page = scene->bacteriaSection ? scene->bacteriaSection->bacteriaPage : nullptr;
    if (!page) {
        cocos2d::log("No shop to open for %s yet", level->getTitle().c_str());
        return;
    }
    scene->showMenu(page, opener, true, source);
}
