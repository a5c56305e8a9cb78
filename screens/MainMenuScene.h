#pragma once

#include <list>
#include <map>
#include <string>
#include <vector>

#include "app/SceneRoles.h"
#include "screens/TessivarMenuScene.h"

class BacteriaMenuSection;
class BioMenu;
class BioMenuButton;
class BioMenuObject;
struct Level;
struct World;

// One arena of an arena page: where its ring stands and how large it is,
// in window diagonals.
struct ArenaSlotLayout {
    cocos2d::Vec2 position;
    float size;
};

// The title screen and the road into play: the logo in a ring of buttons
// (the social page, Survival, Infect, Settings, Exit), one arena page per
// game mode, and what a picked level leads to: the shop, nothing (still
// locked), or for the arenas sold for plasma a question whether to buy it.
// The settings page, the shop, the level rings and the first menu shown
// are left to the desktop main menu. Stays for the whole run, under the
// scenes pushed over it.
class MainMenuScene : public TessivarMenuScene, public MainMenuRole {
public:
    ~MainMenuScene() override;

    // The ring menu; the other builders in their order, and the first menu
    // shown last.
    void buildMenu() override;
    virtual BioMenu* buildSettingsMenu(BioMenuButton* opener) = 0;
    virtual BacteriaMenuSection* createBacteriaSection() = 0;
    // The world's arena in an arena page: its ring of level buttons.
    virtual void buildLevelRing(BioMenu* menu, int gameMode, World* world, const cocos2d::Vec2& position,
                                float size) = 0;
    virtual void handleStartupFlags() = 0;
    virtual BioMenu* buildInfectArenaMenu(BioMenuButton* opener);
    virtual BioMenu* buildSurvivalArenaMenu(BioMenuButton* opener);

    // Starts the menu music; back from a run, the shop shows the level's
    // new best.
    void onEnter() override;
    void onStateEnter(BioMenuStateId id) override;

    // A level button was pressed (see the game modes below).
    void pickArena(BioMenuButton* button, BioInputSource source, int mode, World* world, Level* level);
    // The button of the level's ring, or null.
    BioMenuObject* findLevelButton(Level* level) const;
    // Where the plasma counter's plate stands, in window diagonals from the
    // window's centre (where a page's centre rests); empty without one.
    cocos2d::Rect plasmaCounterPlace() const;
    // The counter keeps the window's top-right corner, which comes down into
    // the page on wide windows: an element (square, floating `drift` each
    // way) that would reach under it moves down the least that clears it,
    // and where the window is too short for that, shrinks into the room
    // between the counter and the window's foot.
    ArenaSlotLayout clearOfPlasmaCounter(ArenaSlotLayout slot, float drift) const;
    // The same for a box of any shape (window diagonals from the window's
    // centre); a box shrinks keeping its proportions.
    cocos2d::Rect clearOfPlasmaCounter(cocos2d::Rect box, float drift) const;
    // Room kept between the plasma counter and what stands near it, and at
    // the window's foot (window diagonals).
    static constexpr float plasmaCounterGap = 0.01f;
    BioMenu* buildArenaMenu(BioMenuButton* opener, int mode, const std::list<World*>& worlds,
                            std::vector<ArenaSlotLayout> layouts, bool drawConnectors);
    // "Unlock <title> arena for <price> plasma?"
    static std::string unlockQuestion(const Level* level);
    // Yes to the unlock question for `level`.
    void unlockLevel(Level* level);

    // Takes `price` plasma off the stored count. A purchase counts only once
    // the new count is on disk: when it can't be written the old count is
    // put back, a toast says the progress could not be saved, and the caller
    // buys nothing. Nothing to pay needs no write.
    enum class Payment { Paid, TooLittle, NotSaved };
    Payment payPlasma(int price);

    BioMenu* mainMenu = nullptr;
    BioMenu* settingsMenu = nullptr;
    BioMenu* survivalArenaMenu = nullptr;
    BioMenu* infectArenaMenu = nullptr;
    BacteriaMenuSection* bacteriaSection = nullptr; // owned
    std::map<int, std::list<World*>> modeWorlds;
    std::map<Level*, BioMenuObject*> levelButtons;
    // Zooms play their sounds (off while the first screen is set up).
    bool zoomSoundsEnabled = true;
    // The question whether to buy a Survival level: one page, asked again
    // for whichever level was pressed (null until first asked).
    BioMenu* unlockMenu = nullptr;
    Level* unlockCandidate = nullptr;

    // The game modes.
    static constexpr int infectMode = 0;
    static constexpr int survivalMode = 1;

protected:
    MainMenuScene();
};

// "Infect" for 0, "Survival" for 1, "" otherwise.
std::string gameModeName(int mode);
