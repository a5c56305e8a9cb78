// Two presses read in one batch of input, before the frame that applies the
// scene change the first one asked for: only the first counts. Otherwise a
// run is paid for and pushed twice, or the scene stack is popped twice (the
// run lost, or the game quit).

#include "RunScreensFixture.h"

#include <functional>

#include "Transition.h"
#include "app/BoosterSlot.h"
#include "app/SettingsStore.h"
#include "screens/BacteriaMenuSection.h"
#include "screens/ScreenFlow.h"

namespace {

class DoublePressTest : public RunScreensFixture {
protected:
    void SetUp() override
    {
        RunScreensFixture::SetUp();
        attachGamepad();
    }
    void TearDown() override
    {
        selectedLevel = nullptr;
        RunScreensFixture::TearDown();
    }

    // The two presses of each way, all in one batch (no frame between).
    void pressTwice(BioMenuScene* scene, BioMenuButton* button, const std::string& way)
    {
        ASSERT_NE(button, nullptr);
        if (way == "click, then Enter") {
            click(button); // leaves the button selected
            tapKey(SDL_SCANCODE_RETURN);
        } else if (way == "Enter twice") {
            scene->select(button, false);
            tapKey(SDL_SCANCODE_RETURN);
            tapKey(SDL_SCANCODE_RETURN);
        } else if (way == "pad A twice") {
            scene->select(button, false);
            for (int i = 0; i < 2; ++i) {
                sendPad(SDL_CONTROLLER_BUTTON_A, true);
                sendPad(SDL_CONTROLLER_BUTTON_A, false);
            }
        } else if (way == "Space, then Escape") {
            scene->select(button, false);
            tapKey(SDL_SCANCODE_SPACE);
            tapKey(SDL_SCANCODE_ESCAPE);
        } else if (way == "pad Start, then B") {
            sendPad(SDL_CONTROLLER_BUTTON_START, true);
            sendPad(SDL_CONTROLLER_BUTTON_START, false);
            sendPad(SDL_CONTROLLER_BUTTON_B, true);
            sendPad(SDL_CONTROLLER_BUTTON_B, false);
        } else {
            FAIL() << "no such way: " << way;
        }
    }

    // After the change: nothing is left half-way and the game goes on, on
    // `expected` (or, when null, on whatever is left below `gone`).
    void expectSettledOn(cocos2d::Scene* expected, size_t scenes, cocos2d::Scene* gone = nullptr)
    {
        advance(60);
        EXPECT_FALSE(director()->isEnded()) << "the game quit";
        EXPECT_EQ(director()->getSceneCount(), scenes);
        cocos2d::Scene* running = director()->getRunningScene();
        ASSERT_NE(running, nullptr);
        if (expected)
            EXPECT_EQ(running, expected);
        else
            EXPECT_NE(running, gone);
        EXPECT_EQ(dynamic_cast<cocos2d::TransitionScene*>(running), nullptr) << "a transition that never ends";
    }
};

TEST_F(DoublePressTest, StartPaysAndOpensOneRun)
{
    packSampleArena(LEVEL_BASICS);
    DesktopMainMenuScene* menu = runMainMenu();
    BacteriaMenuSection* shop = menu->bacteriaSection;
    for (const char* way : {"click, then Enter", "Enter twice", "pad A twice"}) {
        SCOPED_TRACE(way);
        SettingsStore::setInt("plasma_count", 200);
        openShopFor(menu, &LEVEL_BASICS, nullptr, BioInputSource::Mouse);
        settle(menu);
        ASSERT_TRUE(shop->chooseBooster(&BOOSTER_SLOT_ONE, &BOOSTER_PLASMA_MAGNET_2)); // 150

        pressTwice(menu, buttonTitled(shop->bacteriaPage, "START"), way);
        advance(60);
        auto* run = dynamic_cast<TessivarScene*>(director()->getRunningScene());
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(director()->getSceneCount(), 2u) << "one run over the menu";
        EXPECT_EQ(SettingsStore::getInt("plasma_count", 0), 50) << "paid once";

        // Leaving the run lands in a shop that hears the player again.
        run->leaveLevel();
        expectSettledOn(menu, 1u);
        settle(menu);
        ASSERT_EQ(menu->getTopMenu(), shop->bacteriaPage);
        click(buttonTitled(shop->bacteriaPage, "BACK"));
        settle(menu);
        EXPECT_NE(menu->getTopMenu(), shop->bacteriaPage) << "the player is locked out";
        while (menu->menuStack.size() > 1) {
            menu->goBack(nullptr, BioInputSource::None, nullptr);
            settle(menu);
        }
    }
}

// Each way out of the results and the pause menu, pressed twice at once.
TEST_F(DoublePressTest, ResultsAndPauseLeaveOnce)
{
    struct Case {
        const char* screen;
        const char* button;
        const char* way;
        bool backToMenus; // else back in the run
    };
    const Case cases[] = {
        {"results", "EXIT", "Enter twice", true},
        {"results", "EXIT", "click, then Enter", true},
        {"results", "RESTART", "click, then Enter", false},
        {"results", "RESTART", "pad A twice", false},
        {"pause", "MAIN MENU", "pad A twice", true},
        {"pause", "MAIN MENU", "Enter twice", true},
        {"pause", "RESTART", "Enter twice", false},
        {"pause", "RESUME", "Space, then Escape", false},
        {"pause", "RESUME", "pad Start, then B", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + c.button + ", " + c.way);
        TessivarScene* run = startRun(&LEVEL_FUSUKI);
        BioMenuScene* screen = nullptr;
        if (std::string(c.screen) == "results")
            screen = endRun(run, true, 100, 0.0f);
        else
            screen = pauseRun(run);
        ASSERT_NE(screen, nullptr);

        pressTwice(screen, buttonTitled(screen->getTopMenu(), c.button), c.way);
        if (c.backToMenus)
            expectSettledOn(nullptr, 1u, run);
        else
            expectSettledOn(run, 2u);
        director()->purge();
    }
}

} // namespace
