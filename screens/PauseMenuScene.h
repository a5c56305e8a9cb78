#pragma once

#include "screens/TessivarMenuScene.h"

class BioMenuButton;
class TessivarScene;

// The menu over a paused run: the level's title and the player's best on
// it, Resume, Restart, Settings (the two volumes) and Main menu. Every way
// out tells the run what comes next; a resumed run goes through its
// warm-up again.
class PauseMenuScene : public TessivarMenuScene {
public:
    // Autoreleased; the run pushes it over itself.
    static PauseMenuScene* create(TessivarScene* run);

    void buildMenu() override;
    // The volumes page, opened by `opener`.
    BioMenu* buildSettingsMenu(BioMenuButton* opener);
    // Zooming into the volumes page and back out sounds; the first page
    // comes up silently.
    void onStateEnter(BioMenuStateId id) override;

    // Back to the run, played with the device that pressed.
    void resume(BioInputSource source);
    // The run starts again from the beginning.
    void restart(BioInputSource source);
    // The run is left for the menu below it.
    void leave();

    TessivarScene* gameScene; // not retained: it lies below on the stack

protected:
    explicit PauseMenuScene(TessivarScene* run);
};
