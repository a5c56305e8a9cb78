#pragma once

#include "screens/MainMenuScene.h"

// The main menu of the desktop game.
class DesktopMainMenuScene : public MainMenuScene {
public:
    // Made once, when the splash screen ends; autoreleased.
    static DesktopMainMenuScene* create();

protected:
    DesktopMainMenuScene();
};
