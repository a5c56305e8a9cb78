#pragma once

// A run on the real engine with the game's own pause menu and results
// installed, over an arena made in code for a real level, with a fresh
// player profile (see ScreensFixture).

#include "ScreensFixture.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/arenapack/ArenaPacker.h"

#include "Director.h"
#include "FileUtils.h"
#include "gameplay/GameDirector.h"
#include "gameplay/RunScenes.h"
#include "gameplay/Scoreboard.h"
#include "gameplay/TessivarScene.h"
#include "objects/SpecialAbilitySets.h"
#include "resources/Levels.h"
#include "screens/GameOverScene.h"
#include "screens/PauseMenuScene.h"
#include "screens/RunScreens.h"
#include "world/Arena.h"

class RunScreensFixture : public ScreensFixture {
protected:
    void SetUp() override
    {
        ScreensFixture::SetUp();
        gamedata::registerKinds();
        installRunScenes();
    }

    void TearDown() override
    {
        runScenes = RunScenes();
        ScreensFixture::TearDown();
        clearLoopingEffects();
        musicId = -1;
    }

    // Packs the sample arena (with `script` in place of its own, when
    // given) as the level's archive in this test's own data directory.
    void packSampleArena(const Level& level, const std::string* script = nullptr)
    {
        std::ifstream source(std::string(TESSIVAR_TEST_SOURCE_DIR) + "/../../data/arenas/sample.json");
        std::stringstream document;
        document << source.rdbuf();
        const std::string dir = profile + "/arenas";
        std::filesystem::create_directories(dir);
        std::string error;
        ASSERT_TRUE(arenapack::packArena(document.str(), script, dir + "/" + level.getName(), error)) << error;
        cocos2d::FileUtils::getInstance()->addSearchPath(dir, true);
    }

    // An empty arena of the level: the player alone in a 60 x 60 box.
    static Arena* makeArena(Level* level)
    {
        auto* arena = new Arena(level);
        arena->autorelease();
        arena->cameraParams.fit = ViewFitPolicy::FIT_HEIGHT;
        arena->cameraParams.viewHeight = 48.0f;
        arena->boundsMin = cocos2d::Vec2(-30, -30);
        arena->boundsMax = cocos2d::Vec2(30, 30);
        return arena;
    }

    // The run of the level over a plain scene (standing in for the menus),
    // played with the scheme, after its first frame.
    TessivarScene* startRun(Level* level, int schemeId = 2, Arena* arena = nullptr)
    {
        if (arena)
            arena->retain(); // past the frame that clears the autorelease pool
        runScene(cocos2d::Scene::create());
        TessivarScene* run =
            TessivarScene::create(arena ? arena : makeArena(level), schemeId, makeSpecialAbilitySpecs(BACTERIA_NORMAL));
        if (arena)
            arena->release();
        director()->pushScene(run);
        advance(2);
        return run;
    }

    // Ends the run with the points and pickups; the results come up.
    GameOverScene* endRun(TessivarScene* run, bool won, long points, float pickups)
    {
        Scoreboard* board = run->getDirector().getScoreboard();
        board->addScore(ScoreCategory::KILLS, points, nullptr);
        board->addStat(ScoreStat::PLASMA_COUNT, pickups);
        run->getDirector().setState(won ? GameState::WON : GameState::LOST, true);
        advance(30);
        return dynamic_cast<GameOverScene*>(director()->getRunningScene());
    }

    // Opens the pause menu as the Escape key does.
    PauseMenuScene* pauseRun(TessivarScene* run)
    {
        run->pauseGame();
        advance(30);
        return dynamic_cast<PauseMenuScene*>(director()->getRunningScene());
    }

    // The first label's text of each item of the scene's top page.
    static std::vector<std::string> itemTexts(BioMenuScene* scene)
    {
        std::vector<std::string> texts;
        for (BioMenuItem* item : scene->getTopMenu()->items)
            if (!dynamic_cast<BioMenuButton*>(item))
                texts.push_back(firstText(item->node));
        return texts;
    }
};
