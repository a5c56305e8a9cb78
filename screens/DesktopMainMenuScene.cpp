#include "screens/DesktopMainMenuScene.h"

DesktopMainMenuScene::DesktopMainMenuScene() = default;

DesktopMainMenuScene* DesktopMainMenuScene::create()
{
    auto* scene = new DesktopMainMenuScene();
    scene->init();
    scene->autorelease();
    return scene;
}
