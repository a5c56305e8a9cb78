#include "screens/MainMenuScene.h"

MainMenuScene::MainMenuScene() = default;

MainMenuScene::~MainMenuScene() = default;
