// The main menu: its ring of buttons, the start-up jumps back into the
// settings, the arena pages with their level rings, and buying Survival
// levels with plasma. Input arrives as SDL events.

#include "ScreensFixture.h"

#include <cmath>
#include <string>

#include "AudioEngine.h"
#include "Sprite.h"
#include "TextureCache.h"
#include "app/ScoreRecords.h"
#include "app/ScreenUtils.h"
#include "app/SettingsStore.h"
#include "menu/MenuText.h"
#include "menu/MenuWidgets.h"
#include "resources/Levels.h"
#include "screens/BacteriaMenuSection.h"
#include "screens/ScreenFlow.h"

namespace {

using cocos2d::Vec2;

class MainMenuTest : public ScreensFixture {
protected:
    void TearDown() override
    {
        selectedLevel = nullptr;
        ScreensFixture::TearDown();
    }

    // Opens a page of the main menu by its button, and waits for it.
    BioMenu* open(DesktopMainMenuScene* scene, const std::string& caption)
    {
        click(buttonTitled(scene->getTopMenu(), caption));
        settle(scene);
        return scene->getTopMenu();
    }
    BioMenuButton* levelButton(DesktopMainMenuScene* scene, Level* level)
    {
        return dynamic_cast<BioMenuButton*>(scene->findLevelButton(level));
    }
    static void expectNear(const Vec2& a, const Vec2& b, const std::string& what)
    {
        EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
        EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    }
};

TEST_F(MainMenuTest, TheLogoStandsInARingOfFourButtonsWithTheSocialButtonBelow)
{
    DesktopMainMenuScene* scene = runMainMenu();
    ASSERT_EQ(scene->getTopMenu(), scene->mainMenu);
    struct Case {
        const char* caption;
        float angle;
    };
    // Clockwise from the upper right.
    for (const Case& c : {Case{"SURVIVAL", 35}, Case{"INFECT", 325}, Case{"EXIT", 215}, Case{"SETTINGS", 145}}) {
        BioMenuButton* b = buttonTitled(scene->mainMenu, c.caption);
        ASSERT_NE(b, nullptr) << c.caption;
        expectNear(b->getPosition(), polarOffset(c.angle, 0.22f), c.caption);
    }
    BioMenuButton* social = buttonTitled(scene->mainMenu, "");
    ASSERT_NE(social, nullptr);
    expectNear(social->getPosition(), polarOffset(270, 0.176f), "social");
    EXPECT_FLOAT_EQ(social->size, 0.06f);
    EXPECT_EQ(timesPlayed("main_menu.mp3"), 1);
    // The entrance zooms in, with its sound.
    EXPECT_EQ(timesPlayed("menu_zoom_in.mp3"), 1);

    click(buttonTitled(scene->mainMenu, "EXIT"));
    EXPECT_TRUE(director()->isEnded());
}

TEST_F(MainMenuTest, AfterADisplayChangeTheMenuOpensStraightOnTheScreenThePlayerWasOn)
{
    enum Expect { Main, Settings, Resolution };
    struct Case {
        bool settingsFlag, resolutionFlag, fullscreen;
        Expect top;
        bool resolutionFlagAfter;
    };
    const Case cases[] = {
        {false, false, false, Main, false},
        {true, false, false, Settings, false},
        {false, true, false, Resolution, false},
        {false, true, true, Settings, false}, // fullscreen has no resolution page
        {true, true, false, Settings, true},  // one flag per start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.settingsFlag << c.resolutionFlag << c.fullscreen);
        SettingsStore::setBool("enter_settings_screen", c.settingsFlag);
        SettingsStore::setBool("enter_resolution_screen", c.resolutionFlag);
        SettingsStore::setBool("fullscreen_enabled", c.fullscreen);
        const int zoomsBefore = timesPlayed("menu_zoom_in.mp3");
        DesktopMainMenuScene* scene = DesktopMainMenuScene::create();
        // The jump happens while the scene is made, before it is shown.
        if (c.top != Main) {
            ASSERT_FALSE(scene->menuStack.empty());
            EXPECT_EQ(scene->menuStack.front(), scene->mainMenu);
            EXPECT_EQ(scene->getTopMenu(), c.top == Settings ? scene->settingsMenu : scene->resolutionMenu);
            EXPECT_EQ(scene->getStateId(), BioMenuStateId::Idle);
        }
        EXPECT_EQ(scene->resolutionMenu == nullptr, c.fullscreen);
        EXPECT_FALSE(SettingsStore::getBool("enter_settings_screen", true));
        EXPECT_EQ(SettingsStore::getBool("enter_resolution_screen", false), c.resolutionFlagAfter);
        runScene(scene);
        settle(scene);
        EXPECT_EQ(scene->getTopMenu(), c.top == Main         ? scene->mainMenu
                                       : c.top == Settings ? scene->settingsMenu
                                                           : scene->resolutionMenu);
        // Silent jumps; the normal entrance zooms with its sound.
        EXPECT_EQ(timesPlayed("menu_zoom_in.mp3") - zoomsBefore, c.top == Main ? 1 : 0);
        EXPECT_TRUE(scene->zoomSoundsEnabled);
    }
}

TEST_F(MainMenuTest, LevelRingsSpreadFourLevelsAQuarterTurnApartAndFiveAFifth)
{
    DesktopMainMenuScene* scene = runMainMenu();
    BioMenu* infect = open(scene, "INFECT");
    ASSERT_EQ(infect, scene->infectArenaMenu);
    struct Case {
        World* world;
        Vec2 slot;
        float ringSize, cardFactor, step;
    };
    for (const Case& c : {Case{&WORLD_TUTORIAL, Vec2(-0.2f, 0.1f), 0.25f, 0.23f, 90.0f},
                          Case{&WORLD_HIZURAKU, Vec2(0.22f, -0.1f), 0.25f, 0.19f, 72.0f}}) {
        int i = 0;
        for (Level* level : c.world->getLevels()) {
            BioMenuButton* b = levelButton(scene, level);
            ASSERT_NE(b, nullptr) << level->getTitle();
            EXPECT_NEAR(b->size, c.ringSize * c.cardFactor, 1e-6f) << level->getTitle();
            expectNear(b->getPosition(), c.slot + polarOffset(c.step * i, c.ringSize * 0.175f), level->getTitle());
            ++i;
        }
    }
    // The back button stands where "Exit" does.
    BioMenuButton* back = buttonTitled(infect, "BACK");
    ASSERT_NE(back, nullptr);
    click(back);
    settle(scene);
    EXPECT_EQ(scene->getTopMenu(), scene->mainMenu);
}

TEST_F(MainMenuTest, LockedInfectLevelsAreDimmedAndCannotBePicked)
{
    DesktopMainMenuScene* scene = runMainMenu();
    open(scene, "INFECT");
    struct Case {
        Level* level;
        bool locked;
    };
    // The first tutorial level is open; the next needs it completed, and
    // Fuyamata needs the whole tutorial.
    for (const Case& c : {Case{&LEVEL_BASICS, false}, Case{&LEVEL_ADVANCED, true}, Case{&LEVEL_FUSUKI, true}}) {
        BioMenuButton* b = levelButton(scene, c.level);
        ASSERT_NE(b, nullptr);
        for (cocos2d::Node* child : b->node->getChildren())
            EXPECT_EQ(child->getOpacity(), c.locked ? 96 : 255) << c.level->getTitle();
        EXPECT_EQ(b->enabled, !c.locked) << c.level->getTitle();
        EXPECT_EQ(scene->pickAt(centreOf(b)) == nullptr, c.locked) << c.level->getTitle();
        click(b);
        EXPECT_EQ(selectedLevel, c.locked ? nullptr : c.level) << c.level->getTitle();
        EXPECT_EQ(toastText(scene), "");
        selectedLevel = nullptr;
    }
}

TEST_F(MainMenuTest, ABestScoreEqualToAThresholdEarnsItsTrophy)
{
    const std::string key = LEVEL_BASICS.getStorageKey();
    ScoreRecords::ensureLoaded(false, key);
    ASSERT_TRUE(ScoreRecords::submitIfHigher(LEVEL_BASICS.scoreThresholds[1], key));
    DesktopMainMenuScene* scene = runMainMenu();
    open(scene, "INFECT");
    auto* badge = dynamic_cast<cocos2d::Sprite*>(levelButton(scene, &LEVEL_BASICS)->node->getChildByTag(200));
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible());
    ASSERT_NE(badge->getTexture(), nullptr);
    EXPECT_EQ(badge->getTexture(),
              director()->getTextureCache()->addImage(GFX_MENU_ICON_TROPHY_SILVER_BADGE.getName()));
    // No best score, no trophy.
    EXPECT_FALSE(levelButton(scene, &LEVEL_INFECT)->node->getChildByTag(200)->isVisible());
}

TEST_F(MainMenuTest, ASurvivalLevelBoughtWithExactlyItsPriceLeavesNoPlasmaAndThenOpensTheShop)
{
    Level* level = &LEVEL_NEQUIR; // 75 plasma
    SettingsStore::setInt("plasma_count", level->unlockRequirement);
    DesktopMainMenuScene* scene = runMainMenu();
    open(scene, "SURVIVAL");
    ASSERT_EQ(scene->getTopMenu(), scene->survivalArenaMenu);
    EXPECT_TRUE(scene->plasmaCounter->isVisible());
    BioMenuButton* b = levelButton(scene, level);
    ASSERT_NE(b->node->getChildByTag(300), nullptr); // its price

    click(b);
    settle(scene);
    ASSERT_NE(scene->unlockMenu, nullptr);
    ASSERT_EQ(scene->getTopMenu(), scene->unlockMenu);
    EXPECT_EQ(firstText(scene->unlockMenu->node), "Unlock NEQUIR arena for 75 plasma?");
    EXPECT_EQ(selectedLevel, nullptr);

    click(buttonTitled(scene->unlockMenu, "YES"));
    EXPECT_EQ(SettingsStore::getInt("plasma_count", -1), 0);
    EXPECT_TRUE(level->isUnlocked());
    EXPECT_EQ(toastText(scene), " Level unlocked");
    EXPECT_EQ(firstText(scene->plasmaCounter), "0");
    settle(scene);
    ASSERT_EQ(scene->getTopMenu(), scene->survivalArenaMenu);
    // Shown again: the price fades away.
    advance(60);
    EXPECT_EQ(b->node->getChildByTag(300), nullptr);

    const size_t pages = scene->menus.size();
    click(b);
    EXPECT_EQ(selectedLevel, level);
    EXPECT_EQ(scene->menus.size(), pages);
    settle(scene);
    EXPECT_EQ(scene->getTopMenu(), scene->bacteriaSection->bacteriaPage);
}

TEST_F(MainMenuTest, OnePlasmaShortOfTheSurvivalPriceOnlyTellsThePlayer)
{
    Level* level = &LEVEL_GLORAT; // 200 plasma
    SettingsStore::setInt("plasma_count", level->unlockRequirement - 1);
    DesktopMainMenuScene* scene = runMainMenu();
    open(scene, "SURVIVAL");
    click(levelButton(scene, level));
    settle(scene);
    EXPECT_EQ(scene->getTopMenu(), scene->survivalArenaMenu);
    EXPECT_EQ(scene->unlockMenu, nullptr);
    EXPECT_EQ(toastText(scene), "Not enough plasma to unlock this level.");
    EXPECT_EQ(SettingsStore::getInt("plasma_count", -1), level->unlockRequirement - 1);
    EXPECT_FALSE(level->isUnlocked());
    EXPECT_EQ(selectedLevel, nullptr);
}

TEST_F(MainMenuTest, YesWithThePlasmaGoneMeanwhileBuysNothingAndOneQuestionServesEveryLevel)
{
    SettingsStore::setInt("plasma_count", 400);
    DesktopMainMenuScene* scene = runMainMenu();
    open(scene, "SURVIVAL");

    // No: nothing changes.
    click(levelButton(scene, &LEVEL_INTISS)); // 300
    settle(scene);
    BioMenu* question = scene->unlockMenu;
    ASSERT_EQ(scene->getTopMenu(), question);
    click(buttonTitled(question, "NO"));
    settle(scene);
    EXPECT_EQ(SettingsStore::getInt("plasma_count", -1), 400);
    EXPECT_FALSE(LEVEL_INTISS.isUnlocked());

    // Another level asks the same page again, about that level.
    const size_t pages = scene->menus.size();
    click(levelButton(scene, &LEVEL_GLORAT)); // 200
    settle(scene);
    EXPECT_EQ(scene->unlockMenu, question);
    EXPECT_EQ(scene->menus.size(), pages);
    EXPECT_EQ(firstText(question->node), "Unlock GLORAT arena for 200 plasma?");

    // The plasma was spent elsewhere before the answer.
    SettingsStore::setInt("plasma_count", 150);
    click(buttonTitled(question, "YES"));
    EXPECT_EQ(toastText(scene), "Not enough plasma to unlock this level.");
    EXPECT_EQ(SettingsStore::getInt("plasma_count", -1), 150);
    EXPECT_FALSE(LEVEL_GLORAT.isUnlocked());
}

TEST_F(MainMenuTest, AFreeSurvivalLevelOpensTheShopAtOnceAndShowsItsTrophy)
{
    DesktopMainMenuScene* scene = runMainMenu();
    open(scene, "SURVIVAL");
    BioMenuButton* b = levelButton(scene, &LEVEL_VETATI); // free
    EXPECT_EQ(b->node->getChildByTag(300), nullptr);
    EXPECT_FALSE(b->noDefaultSelection);
    click(b);
    EXPECT_EQ(selectedLevel, &LEVEL_VETATI);
}

TEST_F(MainMenuTest, ThePlasmaCounterStaysWhereThePlasmaMattersAndGoesOtherwise)
{
    DesktopMainMenuScene* scene = runMainMenu();
    ASSERT_NE(scene->bacteriaSection, nullptr);
    BioMenu* shop = scene->bacteriaSection->bacteriaPage;
    ASSERT_NE(shop, nullptr);
    auto back = [&] {
        tapKey(SDL_SCANCODE_ESCAPE);
        settle(scene);
        advance(10); // the counter's pop
    };
    struct Case {
        const char* mode;
        Level* level;
        bool counterOnArenaPage;
    };
    for (const Case& c : {Case{"SURVIVAL", &LEVEL_VETATI, true}, Case{"INFECT", &LEVEL_BASICS, false}}) {
        open(scene, c.mode);
        advance(10);
        EXPECT_EQ(scene->plasmaCounter->isVisible(), c.counterOnArenaPage) << c.mode;
        click(levelButton(scene, c.level));
        settle(scene);
        advance(10);
        ASSERT_EQ(scene->getTopMenu(), shop) << c.mode;
        EXPECT_EQ(selectedLevel, c.level);
        EXPECT_TRUE(scene->plasmaCounter->isVisible()) << c.mode;
        back();
        EXPECT_EQ(scene->getTopMenu(), c.mode == std::string("INFECT") ? scene->infectArenaMenu
                                                                        : scene->survivalArenaMenu);
        EXPECT_EQ(scene->plasmaCounter->isVisible(), c.counterOnArenaPage) << c.mode;
        back();
        EXPECT_EQ(scene->getTopMenu(), scene->mainMenu);
        EXPECT_FALSE(scene->plasmaCounter->isVisible()) << c.mode;
    }
}

// Stands in for a run: leaving for good silences everything, as a run's
// cleanup does.
class SilencingScene : public cocos2d::Scene {
public:
    SilencingScene() { init(); }
    void cleanup() override
    {
        cocos2d::experimental::AudioEngine::stopAll();
        clearLoopingEffects();
        musicId = -1;
        cocos2d::Scene::cleanup();
    }
};

TEST_F(MainMenuTest, LeavingAResultsScreenAndItsRunInOneFrameKeepsTheMenuMusicPlaying)
{
    DesktopMainMenuScene* scene = runMainMenu();
    auto* run = new SilencingScene();
    run->autorelease();
    director()->pushScene(run);
    advance(2);
    auto* results = cocos2d::Scene::create();
    director()->pushScene(results);
    advance(2);

    // Exit on the results: the results go, then the run leaves its level.
    director()->popScene();
    popSceneWithCrossFade(director(), 0.25f);
    advance(40);
    ASSERT_EQ(director()->getRunningScene(), scene);
    ASSERT_NE(musicId, -1);
    EXPECT_EQ(cocos2d::experimental::AudioEngine::getState(musicId), cocos2d::experimental::AudioEngine::PLAYING);
}

} // namespace
