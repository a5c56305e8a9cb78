#pragma once

class BioMenu;
class MainMenuScene;

// The microbe and booster shop of the main menu: the last stop before a
// run. For now it has no pages yet: picking a level leaves the player on
// the arena page.
class BacteriaMenuSection {
public:
    explicit BacteriaMenuSection(MainMenuScene* scene);
    virtual ~BacteriaMenuSection() = default;

    // The level card shows the selected level's best score again.
    void showBestScore() {}

    MainMenuScene* scene;
    BioMenu* bacteriaPage = nullptr; // the microbe page, the shop's first
};
