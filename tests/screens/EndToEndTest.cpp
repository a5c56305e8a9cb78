#include "RunScreensFixture.h"

#include "AudioEngine.h"
#include "app/ScoreRecords.h"
#include "app/SettingsStore.h"
#include "menu/BioMenu.h"
#include "screens/BacteriaMenuSection.h"
#include "screens/SplashScreenScene.h"

namespace {

// The whole road of a player, headless, with input only as SDL events:
// from the splash through the menus and the shop into a run, which ends
// lost, to the results, and back through the shop to the level's ring.
class EndToEndTest : public RunScreensFixture {
protected:
    // Frames until the running scene is of type T (at most `limit`).
    template <typename T>
    T* runUntil(int limit = 1200)
    {
        for (int i = 0; i < limit; ++i) {
            if (auto* scene = dynamic_cast<T*>(director()->getRunningScene()))
                return scene;
            advance(1);
        }
        return nullptr;
    }
};

TEST_F(EndToEndTest, FromTheSplashThroughALostTutorialRunAndBackToTheRing)
{
    // The first tutorial is the sample arena here.
    packSampleArena(LEVEL_BASICS);
    runScenes = RunScenes(); // the splash installs the game's own

    SplashScreenScene::run();
    auto* menu = runUntil<DesktopMainMenuScene>();
    ASSERT_NE(menu, nullptr) << "the splash opens the main menu";
    settle(menu);
    ASSERT_EQ(menu->getTopMenu(), menu->mainMenu);
    EXPECT_GE(timesPlayed("main_menu.mp3"), 1);

    click(buttonTitled(menu->mainMenu, "INFECT"));
    settle(menu);
    ASSERT_EQ(menu->getTopMenu(), menu->infectArenaMenu);

    auto* level = dynamic_cast<BioMenuButton*>(menu->findLevelButton(&LEVEL_BASICS));
    ASSERT_NE(level, nullptr);
    click(level);
    settle(menu);
    BacteriaMenuSection* shop = menu->bacteriaSection;
    ASSERT_EQ(menu->getTopMenu(), shop->bacteriaPage);

    // Start by keyboard: the run is steered with the keyboard.
    menu->select(buttonTitled(shop->bacteriaPage, "START"), false);
    tapKey(SDL_SCANCODE_RETURN);
    auto* run = runUntil<TessivarScene>();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->controlSchemeId, 2);
    EXPECT_EQ(run->getArena()->level, &LEVEL_BASICS);

    // The player pushes on through the warm-up and into play, is worn down
    // to nothing, and the run ends lost, as an arena's script ends it.
    sendKey(SDL_SCANCODE_UP, true);
    for (int i = 0; i < 600 && run->getDirector().getState() != GameState::PLAYING; ++i)
        advance(1);
    ASSERT_EQ(run->getDirector().getState(), GameState::PLAYING);
    advance(30);
    sendKey(SDL_SCANCODE_UP, false);
    Player* player = run->getDirector().getPlayer();
    ASSERT_NE(player, nullptr);
    player->takeDamage(player->getHealth());
    run->getDirector().setState(GameState::LOST, false);
    auto* results = runUntil<GameOverScene>(120);
    ASSERT_NE(results, nullptr) << "the lost run ends in the results";
    EXPECT_FALSE(results->result.won);
    EXPECT_TRUE(LEVEL_BASICS.isCompleted()) << "a lost tutorial run still completes it";
    EXPECT_TRUE(LEVEL_ADVANCED.arePredecessorsCompleted());
    EXPECT_NE(buttonTitled(results->getTopMenu(), "NEXT"), nullptr);
    EXPECT_EQ(ScoreRecords::get(LEVEL_BASICS.getStorageKey()), results->result.total);
    settle(results);

    // Exit: the results and the run go in one frame; the shop comes back
    // with the menu music playing.
    click(buttonTitled(results->getTopMenu(), "EXIT"));
    ASSERT_EQ(runUntil<DesktopMainMenuScene>(120), menu);
    advance(30);
    EXPECT_EQ(director()->getSceneCount(), 1u);
    EXPECT_EQ(menu->getTopMenu(), shop->bacteriaPage);
    ASSERT_NE(musicId, -1);
    EXPECT_EQ(cocos2d::experimental::AudioEngine::getState(musicId),
              cocos2d::experimental::AudioEngine::AudioState::PLAYING);

    // Back lands on the ring, with the level's button selected.
    settle(menu);
    click(buttonTitled(shop->bacteriaPage, "BACK"));
    settle(menu);
    EXPECT_EQ(menu->getTopMenu(), menu->infectArenaMenu);
}

} // namespace
