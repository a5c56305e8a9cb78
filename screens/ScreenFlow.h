#pragma once

#include "menu/BioInputSource.h"

class BioMenuButton;
class MainMenuScene;
struct Level;

// How the menu screens hand the player on to each other.

// The level last chosen in an arena page: the shop shows and starts it,
// the results screen's Next moves it on. Null until a level is picked.
extern Level* selectedLevel;

// The player picked an available level: it becomes the selected one and
// the shop opens for it, zooming out of the pressed level button.
void openShopFor(MainMenuScene* scene, Level* level, BioMenuButton* opener, BioInputSource source);
