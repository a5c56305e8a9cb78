#pragma once

#include <map>
#include <string>
#include <list>

#include "app/BacteriaType.h"
#include "app/Boosters.h"
#include "menu/BioInputSource.h"
#include "world/ArenaLoader.h"

namespace cocos2d {
class Label;
class SpriteExt;
}
class BioMenu;
class BioMenuButton;
class BioMenuItem;
class BoosterSlot;
class MainMenuScene;

// The microbe and booster shop of the main menu, the last stop before a
// run: the chosen level's card, the three microbes, three booster slots
// (two of them bought once with plasma), Back and Start. Start pays for
// the chosen boosters, loads the arena and opens the run. The section owns
// no node: its two pages (the microbe page and the booster list laid over
// it) belong to the scene; the choices live as long as the section.
class BacteriaMenuSection {
public:
    explicit BacteriaMenuSection(MainMenuScene* scene);
    virtual ~BacteriaMenuSection() = default;

    // The level card shows the selected level's best score and trophy.
    void showBestScore();

    void buildBacteriaPage();
    void buildLevelCard(BioMenu* page);
    // The link from the big microbe to the small one of that place (1, 2).
    void addLink(int key);
    void addBackAndStartButtons(BioMenu* page);
    void buildBoosterPage();

    // The booster chosen for the slot (the special slot's is the current
    // microbe's own), or null.
    const Booster* chosenBooster(const BoosterSlot* slot) const;
    // What the chosen boosters of every slot but `except` cost together.
    int chosenBoostersCost(const BoosterSlot* except) const;
    // Puts the booster (null: none) in the slot when the plasma covers it
    // and the other slots' boosters; false, and nothing changed, otherwise.
    bool chooseBooster(const BoosterSlot* slot, const Booster* booster);
    // Takes boosters out from slot one onward until the rest is affordable.
    void dropUnaffordableBoosters();
    // The plasma left after the chosen boosters (the edited slot's aside).
    void refreshPlasmaCounter();
    // A small microbe button was pressed: it swaps with the big one.
    void selectBacteria(BacteriaType type);
    void refreshBacteriaButton(int index);
    void refreshCentreItem();
    void refreshSlotButton(const BoosterSlot* slot);
    // The booster kind of a cell of the booster page for the edited slot
    // and its offers, level 1 first; kind -1 (offers untouched) past the
    // slot's kinds.
    void listedBoosters(int cell, BoosterType& kind, std::list<const Booster*>& offers) const;
    void onSlotPressed(const BoosterSlot* slot, BioMenuButton* button, BioInputSource source);
    void pickBooster(const Booster* booster, BioMenuButton* button, BioInputSource source);
    static std::string unlockQuestion(int price);
    void onUnlockConfirmed(bool yes);
    // Opens the run of the selected level with the chosen microbe and
    // boosters, played with the device that pressed. The boosters are paid
    // only once the run exists; when the arena can't be loaded or the run
    // can't be made, the player stays in the shop with a notice and pays
    // nothing. True when the run was opened.
    bool startGame(BioInputSource source);

    MainMenuScene* scene;
    BioMenu* bacteriaPage = nullptr;
    BioMenu* boosterPage = nullptr;
    cocos2d::Label* bestScoreLabel = nullptr;    // in the level card's node
    cocos2d::SpriteExt* trophySprite = nullptr;  // in the level card's node
    const BoosterSlot* editedSlot = nullptr;
    ArenaLoader arenaLoader; // makes sure the arena parsers are registered
    BacteriaType currentBacteria = BACTERIA_NORMAL;
    BioMenuItem* centreItem = nullptr;
    BioMenuButton* bacteriaButtons[2] = {nullptr, nullptr};
    BacteriaType buttonBacteria[2] = {BACTERIA_FAST, BACTERIA_SLOW};
    BioMenuButton* slotButtons[3] = {nullptr, nullptr, nullptr};
    const Booster* slotBoosters[2] = {nullptr, nullptr};
    std::map<BacteriaType, const Booster*> specialBoosters;
    // The yes/no question that unlocks a slot, asked for every slot.
    BioMenu* unlockPopup = nullptr;

    // Node tags of the shop's pages: a button's price tag, the level card's
    // title and thumbnail, a booster cell's name and description.
    static constexpr int priceCounterTag = 124;
    static constexpr int levelTitleTag = 225;
    static constexpr int levelThumbnailTag = 226;
    static constexpr int boosterNameTag = 777;
    static constexpr int boosterDescriptionTag = 778;
};
