#pragma once

#include "Scene.h"
#include "app/SceneRoles.h"

// The main menu: the scene the splash screen opens, which stays for the
// rest of the run under the scenes pushed over it. Its menus come with the
// menu screens; for now it is an empty scene showing the menu cursor.
class MainMenuScene : public cocos2d::Scene, public MainMenuRole {
public:
    ~MainMenuScene() override;

protected:
    MainMenuScene();
};
