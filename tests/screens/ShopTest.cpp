/*
 * Drives the shop page of the main menu and checks what plasma buys: boosters, slots, an arena and
 * the start of a run. Each test opens the shop for a level, then acts through clicks or direct
 * calls on the section, and reads the result from its fields, the stored plasma and the toasts.
 * Chosen boosters only reserve plasma, and Start is what pays for them. To test failed payments,
 * the store's next write is blocked on disk and the store is then reloaded to see what was really
 * saved.
 */
#include "RunScreensFixture.h"

#include <filesystem>
#include <functional>
#include <unistd.h>

#include "app/BoosterSlot.h"
#include "UserDefault.h"
#include "app/SettingsStore.h"
#include "menu/BioMenu.h"
#include "screens/BacteriaMenuSection.h"
#include "screens/ScreenFlow.h"

namespace {

class ShopTest : public RunScreensFixture {
protected:
    void SetUp() override
    {
        RunScreensFixture::SetUp();
        menu = runMainMenu();
        // The section belongs to the menu scene; the pointer is just a shortcut, good for as long
        // as that scene lives.
        shop = menu->bacteriaSection;
    }
    void TearDown() override
    {
        // The selected level is a global pointer, so it is cleared before the scenes are torn down
        // and doesn't carry over into another test.
        selectedLevel = nullptr;
        RunScreensFixture::TearDown();
    }

    static void setPlasma(int amount) { SettingsStore::setInt("plasma_count", amount); }
    static int plasma() { return SettingsStore::getInt("plasma_count", 0); }
    // The shop open for the level, as a pick in its ring leaves it.
    void openShop(Level* level)
    {
        openShopFor(menu, level, nullptr, BioInputSource::Mouse);
        // Waits until the menu is idle again, so that clicks made right after the call don't fall
        // into the transition.
        settle(menu);
    }

    // Something in the way of the store's next write, as a full disk or a
    // folder gone read-only would be; and cleared again.
    static std::string blocker()
    {
        // This must be the very name of the temporary file the store writes: its own path, then
        // ".tmp." and the process id. A directory of that name stops the file from being opened.
        // If the store named its file differently, blocking would have no effect and the tests of
        // failed writes would fail.
        return cocos2d::UserDefault::getInstance()->getFilePath() + ".tmp." + std::to_string(::getpid());
    }
    // A second call does no harm: create_directory only returns false when the directory is
    // already there.
    static void blockStore() { std::filesystem::create_directory(blocker()); }
    static void unblockStore() { std::filesystem::remove(blocker()); }
    // What the next start of the game reads back from the disk.
    static void relaunch() { cocos2d::UserDefault::destroyInstance(); }

    DesktopMainMenuScene* menu = nullptr;
    BacteriaMenuSection* shop = nullptr;
};

TEST_F(ShopTest, AFreshShopShowsTheNormalMicrobeAndSwapsOnAPress)
{
    openShop(&LEVEL_BASICS);
    ASSERT_EQ(menu->getTopMenu(), shop->bacteriaPage);
    EXPECT_EQ(shop->currentBacteria, BACTERIA_NORMAL);
    // The three microbes are spread over the current one and two buttons. A press trades places
    // with the button pressed: FAST becomes current, NORMAL takes button 0, and SLOW stays on
    // button 1.
    click(shop->bacteriaButtons[0]);
    EXPECT_EQ(shop->currentBacteria, BACTERIA_FAST);
    EXPECT_EQ(shop->buttonBacteria[0], BACTERIA_NORMAL);
    EXPECT_EQ(shop->buttonBacteria[1], BACTERIA_SLOW);
    EXPECT_TRUE(shop->slotButtons[1]->noDefaultSelection) << "slot two is locked";
    EXPECT_FALSE(shop->slotButtons[0]->noDefaultSelection);
}

// The plasma a slot and a booster need, with what is chosen counted as spent.
TEST_F(ShopTest, SlotTwoWaitsUntilTheChosenBoostersLeaveItsPrice)
{
    // Slot two costs 500. With the 150 booster chosen only 450 of the 600 count, so the press is
    // refused without a popup. Once the booster is put back all 600 count, and buying leaves 100.
    setPlasma(600);
    openShop(&LEVEL_BASICS);
    ASSERT_TRUE(shop->chooseBooster(&BOOSTER_SLOT_ONE, &BOOSTER_PLASMA_MAGNET_2));

    click(shop->slotButtons[1]);
    advance(3);
    EXPECT_EQ(toastText(menu), " Not enough plasma!") << "600 - 150 < 500";
    EXPECT_EQ(menu->getTopMenu(), shop->bacteriaPage);

    // A null booster empties the slot, which frees the plasma it had reserved; none had been paid
    // yet.
    ASSERT_TRUE(shop->chooseBooster(&BOOSTER_SLOT_ONE, nullptr));
    click(shop->slotButtons[1]);
    settle(menu);
    ASSERT_EQ(menu->getTopMenu(), shop->unlockPopup);
    click(buttonTitled(shop->unlockPopup, "YES"));
    settle(menu);
    EXPECT_EQ(plasma(), 100);
    EXPECT_TRUE(BOOSTER_SLOT_TWO.isUnlocked());
    EXPECT_EQ(toastText(menu), " Slot unlocked!");
    EXPECT_EQ(menu->getTopMenu(), shop->bacteriaPage);
    EXPECT_FALSE(shop->slotButtons[1]->noDefaultSelection);
}

// Each row: plasma and choices before, what the player does, what is left.
TEST_F(ShopTest, TheMoneyRules)
{
    // The second and the special slot are unlocked, so that boosters in them count in the sums.
    BOOSTER_SLOT_TWO.unlock();
    BOOSTER_SLOT_SPECIAL.unlock();
    // Start needs an arena it can load, so one is packed for the level before the rows that call
    // startGame.
    packSampleArena(LEVEL_BASICS);
    openShop(&LEVEL_BASICS);
    struct Row {
        const char* what;
        int plasma;
        const Booster* one;
        const Booster* two;
        const Booster* fastSpecial;
        std::function<bool(BacteriaMenuSection*)> act; // its result
        bool result;
        int plasmaAfter;
        const Booster* oneAfter;
        const Booster* twoAfter;
        const Booster* fastSpecialAfter;
    };
    // The prices that matter are Shockwave 2 at 50, and Acceleration 2 and Agility 2 at 100 each.
    // The refused row would need 50 + 100 = 150 of 100. In the last row 150 is more than 120, so
    // slot one's 50 is dropped, and paying the remaining 100 leaves 20.
    const Row rows[] = {
        {"the edited slot's booster is left out: 50 swapped for 100 with 100 plasma", 100, &BOOSTER_SHOCKWAVE_2,
         nullptr, nullptr,
         [](BacteriaMenuSection* s) {
             // Set by hand, as opening the slot's page would. It makes the sum skip the Shockwave
             // already in the slot: counted with it, the swap would need 150 and be refused.
             s->editedSlot = &BOOSTER_SLOT_ONE;
             return s->chooseBooster(&BOOSTER_SLOT_ONE, &BOOSTER_ACCELERATION_2);
         },
         true, 100, &BOOSTER_ACCELERATION_2, nullptr, nullptr},
        {"a booster beyond the plasma is refused", 100, &BOOSTER_SHOCKWAVE_2, nullptr, nullptr,
         [](BacteriaMenuSection* s) { return s->chooseBooster(&BOOSTER_SLOT_TWO, &BOOSTER_AGILITY_2); }, false, 100,
         &BOOSTER_SHOCKWAVE_2, nullptr, nullptr},
        {"no booster always fits", 0, &BOOSTER_SHOCKWAVE_2, nullptr, nullptr,
         [](BacteriaMenuSection* s) { return s->chooseBooster(&BOOSTER_SLOT_ONE, nullptr); }, true, 0, nullptr,
         nullptr, nullptr},
        {"the fast microbe's special booster is too much: slot one goes first", 200, &BOOSTER_PLASMA_MAGNET_2,
         &BOOSTER_PAINKILLER_1, &BOOSTER_TASER_2,
         [](BacteriaMenuSection* s) {
             // Only the current microbe's special booster counts, so FAST's becomes part of the
             // sum at this moment. Slot one is emptied to make the rest fit in 200.
             s->selectBacteria(BACTERIA_FAST);
             return true;
         },
         true, 200, nullptr, &BOOSTER_PAINKILLER_1, &BOOSTER_TASER_2},
        {"Start pays 150 of 200", 200, &BOOSTER_SHOCKWAVE_2, &BOOSTER_AGILITY_2, nullptr,
         [](BacteriaMenuSection* s) { return s->startGame(BioInputSource::Keyboard); }, true, 50,
         &BOOSTER_SHOCKWAVE_2, &BOOSTER_AGILITY_2, nullptr},
        {"Start drops what the plasma no longer covers before it pays", 120, &BOOSTER_SHOCKWAVE_2,
         &BOOSTER_AGILITY_2, nullptr, [](BacteriaMenuSection* s) { return s->startGame(BioInputSource::Keyboard); },
         true, 20, nullptr, &BOOSTER_AGILITY_2, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        setPlasma(row.plasma);
        // State is written straight into the fields, past the shop's own checks, so a row can
        // begin with choices the plasma doesn't cover. The edited slot is cleared because the
        // first row's action sets it, and the current microbe and the two buttons are reset
        // together to stay a full set.
        shop->editedSlot = nullptr;
        shop->currentBacteria = BACTERIA_NORMAL;
        shop->buttonBacteria[0] = BACTERIA_FAST;
        shop->buttonBacteria[1] = BACTERIA_SLOW;
        shop->slotBoosters[0] = row.one;
        shop->slotBoosters[1] = row.two;
        shop->specialBoosters[BACTERIA_FAST] = row.fastSpecial;
        EXPECT_EQ(row.act(shop), row.result);
        EXPECT_EQ(plasma(), row.plasmaAfter);
        EXPECT_EQ(shop->slotBoosters[0], row.oneAfter);
        EXPECT_EQ(shop->slotBoosters[1], row.twoAfter);
        EXPECT_EQ(shop->specialBoosters[BACTERIA_FAST], row.fastSpecialAfter);
        // A run that was opened goes again, back to the shop.
        if (director()->getSceneCount() > 1) {
            // The frames let the change to the run finish before it is popped. Without the pop,
            // the next row would act on a shop that lies beneath a running scene.
            advance(30);
            director()->popScene();
            advance(3);
        }
    }
}

TEST_F(ShopTest, StartOpensTheRunWithTheDeviceThatPressed)
{
    attachGamepad();
    packSampleArena(LEVEL_BASICS);
    openShop(&LEVEL_BASICS);
    struct Case {
        const char* device;
        int scheme;
    };
    // One run is started for each device, and the scheme it gets must follow the device that
    // pressed Start, even though a gamepad is attached in all three cases.
    for (const Case& c : {Case{"mouse", 1}, Case{"keyboard", 2}, Case{"gamepad", 4}}) {
        SCOPED_TRACE(c.device);
        BioMenuButton* start = buttonTitled(shop->bacteriaPage, "START");
        const std::string device = c.device;
        if (device == "mouse") {
            click(start);
        } else {
            // A key or pad button acts on the selected item, so Start is selected first. The mouse
            // needs no selection, as it hits what lies under it.
            menu->select(start, false);
            if (device == "keyboard") {
                tapKey(SDL_SCANCODE_RETURN);
            } else {
                sendPad(SDL_CONTROLLER_BUTTON_A, true);
                sendPad(SDL_CONTROLLER_BUTTON_A, false);
            }
        }
        advance(30);
        // The cast gives null when the running scene is still the menu, so a press that opened
        // nothing stops the test at the next line.
        auto* run = dynamic_cast<TessivarScene*>(director()->getRunningScene());
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->controlSchemeId, c.scheme);
        EXPECT_EQ(run->getArena()->level, &LEVEL_BASICS);
        EXPECT_EQ(director()->getSceneCount(), 2u) << "the menu stays below";
        // Leave it as the pause menu's Main menu does.
        run->leaveLevel();
        advance(30);
        settle(menu);
        // The shop must be on top again, both as the rule for leaving a run and because the next
        // device presses the same Start button.
        ASSERT_EQ(menu->getTopMenu(), shop->bacteriaPage);
    }
}

TEST_F(ShopTest, AnArenaThatCannotBeLoadedChargesNothingAndStaysInTheShop)
{
    // No archive of this level exists in the test data (every level of the
    // game has its arena, so the level is one of the test's own).
    static Level missing("missing_arena.bin", "MISSING", GFX_ICON_GRAVITON_SLALOM, 2200, 2800, 3800, 1);
    setPlasma(300);
    openShop(&missing);
    ASSERT_TRUE(shop->chooseBooster(&BOOSTER_SLOT_ONE, &BOOSTER_PLASMA_MAGNET_2));
    // With a booster of 150 chosen, a start that charged before loading would leave 150. The
    // plasma must stay at 300, the scene count at one, and the toast must tell the player why.
    EXPECT_FALSE(shop->startGame(BioInputSource::Mouse));
    advance(3);
    EXPECT_EQ(plasma(), 300);
    EXPECT_EQ(director()->getSceneCount(), 1u);
    EXPECT_EQ(menu->getTopMenu(), shop->bacteriaPage);
    EXPECT_EQ(toastText(menu), " This arena could not be opened.");
}

TEST_F(ShopTest, AYesAfterThePlasmaWasSpentElsewhereOpensNothing)
{
    openShop(&LEVEL_BASICS);
    // The price is 500, so 400 no longer covers it. The slot to buy is set by hand and the answer
    // given directly, as if the plasma had gone while the popup was open. The price has to be
    // checked again at the Yes, and the edited slot is cleared even though nothing was bought.
    setPlasma(400);
    shop->editedSlot = &BOOSTER_SLOT_TWO;
    shop->onUnlockConfirmed(true);
    EXPECT_FALSE(BOOSTER_SLOT_TWO.isUnlocked());
    EXPECT_EQ(plasma(), 400);
    EXPECT_EQ(shop->editedSlot, nullptr);
}

TEST_F(ShopTest, TheBoosterPageOffersTheSlotsBoostersAndPicksOne)
{
    setPlasma(100);
    BOOSTER_SLOT_SPECIAL.unlock();
    openShop(&LEVEL_BASICS);
    click(shop->slotButtons[0]);
    settle(menu);
    ASSERT_EQ(menu->getTopMenu(), shop->boosterPage);
    // Buttons and name labels share the item list, so they are sorted apart by type. The offers
    // run in pairs, level 1 then level 2: 0 and 1 Shockwave, 2 and 3 Acceleration, 4 and 5 Plasma
    // magnet, and 6 is no booster. That makes 3 x 2 + 1 = 7.
    std::vector<BioMenuButton*> offers;
    std::vector<std::string> names;
    for (BioMenuItem* item : shop->boosterPage->items) {
        if (auto* button = dynamic_cast<BioMenuButton*>(item))
            offers.push_back(button);
        else
            names.push_back(firstText(item->node));
    }
    ASSERT_EQ(offers.size(), 7u);
    EXPECT_EQ(names, (std::vector<std::string>{"Shockwave", "Acceleration", "Plasma magnet", "No booster"}));

    click(offers[5]); // Plasma magnet, level 2: 150
    advance(3);
    EXPECT_EQ(toastText(menu), " Not enough plasma!");
    EXPECT_EQ(menu->getTopMenu(), shop->boosterPage);
    click(offers[3]); // Acceleration, level 2: 100
    settle(menu);
    EXPECT_EQ(menu->getTopMenu(), shop->bacteriaPage);
    EXPECT_EQ(shop->slotBoosters[0], &BOOSTER_ACCELERATION_2);
    // The counter shows 100 - 100 = 0, although the 100 plasma in the store is untouched until
    // Start.
    EXPECT_EQ(firstText(menu->plasmaCounter), "0") << "what the chosen boosters leave";

    // The special slot offers the microbe's own three, one each, in the middle.
    click(shop->slotButtons[2]);
    settle(menu);
    ASSERT_EQ(menu->getTopMenu(), shop->boosterPage);
    // The page keeps its buttons and refills them for each slot, so the pointers gathered above
    // still hold. With one booster for each name, the second button of a pair is hidden.
    EXPECT_FALSE(offers[1]->node->isVisible());
    EXPECT_TRUE(offers[0]->node->isVisible());
    // The booster a button offers is attached to its node as user data.
    EXPECT_EQ(offers[0]->node->getUserData(), &BOOSTER_EXTRA_BOOST_2);
    click(offers[6]); // No booster
    settle(menu);
    EXPECT_EQ(shop->specialBoosters[BACTERIA_NORMAL], nullptr);
}

// A purchase the disk never saw would be lost at the next start while the
// player already had it: each is bought only once its payment is written.
TEST_F(ShopTest, APaymentThatCannotBeWrittenBuysNothing)
{
    BOOSTER_SLOT_SPECIAL.unlock();
    packSampleArena(LEVEL_BASICS);
    struct Case {
        const char* what;
        std::function<void()> buy;
        std::function<bool()> bought;
    };
    // Each case pairs a purchase made through the menu with a check that it took effect. The run
    // has no unlocked flag, so a second scene on the stack stands for it.
    const Case cases[] = {
        {"a Survival arena",
         [this] {
             menu->showMenu(menu->survivalArenaMenu, nullptr, false, BioInputSource::None);
             menu->pickArena(nullptr, BioInputSource::Mouse, MainMenuScene::survivalMode, &WORLD_SOLUMERI,
                                &LEVEL_GLORAT);
             settle(menu);
             ASSERT_EQ(menu->getTopMenu(), menu->unlockMenu);
             click(buttonTitled(menu->unlockMenu, "YES"));
         },
         [] { return LEVEL_GLORAT.isUnlocked(); }},
        {"booster slot two",
         [this] {
             openShop(&LEVEL_BASICS);
             click(shop->slotButtons[1]);
             settle(menu);
             ASSERT_EQ(menu->getTopMenu(), shop->unlockPopup);
             click(buttonTitled(shop->unlockPopup, "YES"));
         },
         [] { return BOOSTER_SLOT_TWO.isUnlocked(); }},
        {"Start with a 150-plasma booster",
         [this] {
             openShop(&LEVEL_BASICS);
             ASSERT_TRUE(shop->chooseBooster(&BOOSTER_SLOT_ONE, &BOOSTER_PLASMA_MAGNET_2));
             click(buttonTitled(shop->bacteriaPage, "START"));
         },
         [this] { return director()->getSceneCount() > 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setPlasma(600);
        shop->slotBoosters[0] = nullptr;
        // The 600 plasma has to reach the disk first, so the store is blocked only after
        // setPlasma. The booster from an earlier case is taken out too, as it would lower what is
        // free to spend.
        blockStore();
        c.buy();
        advance(30);
        EXPECT_FALSE(c.bought());
        EXPECT_EQ(plasma(), 600) << "no plasma moves";
        EXPECT_EQ(toastText(menu), " Progress could not be saved!");
        EXPECT_EQ(director()->getSceneCount(), 1u) << "nothing starts";
        // Nothing of it reaches the disk by a later write either.
        unblockStore();
        // A successful write of an unrelated setting would also carry out any change the failed
        // purchase had left in memory. Dropping the store's instance next makes the following
        // reads come from the disk, so leftovers would show.
        ASSERT_TRUE(SettingsStore::setBool("enter_settings_screen", false));
        relaunch();
        EXPECT_EQ(plasma(), 600);
        EXPECT_FALSE(c.bought());
        // Back to the main menu for the next case.
        while (menu->menuStack.size() > 1) {
            menu->goBack(nullptr, BioInputSource::None, nullptr);
            settle(menu);
        }
    }

    // A start with nothing to pay needs no write: it opens the run even
    // while the store can't be written.
    setPlasma(600);
    blockStore();
    // These two calls prove that the block works before the start relies on it. The second one
    // writes the value the store already held, and must fail as well: a store that skipped it as
    // unchanged would report success for something not yet on the disk.
    ASSERT_FALSE(SettingsStore::setInt("plasma_count", 601));
    ASSERT_FALSE(SettingsStore::setInt("plasma_count", 600)) << "an unchanged value the disk still lacks";
    openShop(&LEVEL_BASICS);
    // With no booster in slot one there is nothing to pay, so the run must open while the store is
    // still blocked, and the plasma stays at 600.
    shop->slotBoosters[0] = nullptr;
    click(buttonTitled(shop->bacteriaPage, "START"));
    advance(30);
    EXPECT_NE(dynamic_cast<TessivarScene*>(director()->getRunningScene()), nullptr);
    EXPECT_EQ(plasma(), 600);
    unblockStore();
}

} // namespace
