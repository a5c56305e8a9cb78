#include "RunScreensFixture.h"

#include "app/ScoreRecords.h"
#include "gameplay/MasterControlScheme.h"

namespace {

class PauseMenuSceneTest : public RunScreensFixture {
protected:
    // After the pause menu's way out: the run is on screen again.
    void expectResumedWith(TessivarScene* run, int schemeId)
    {
        advance(30);
        EXPECT_EQ(director()->getRunningScene(), run);
        EXPECT_EQ(run->controlSchemeId, schemeId);
        EXPECT_EQ(run->getDirector().getState(), GameState::WARM_UP) << "play goes on through the warm-up";
    }
};

TEST_F(PauseMenuSceneTest, ThePageShowsTheTitleAndTheBestOnlyWhenThereIsOne)
{
    ScoreRecords::ensureLoaded(false, LEVEL_CHAREN.getStorageKey());
    PauseMenuScene* pause = pauseRun(startRun(&LEVEL_CHAREN));
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(itemTexts(pause), std::vector<std::string>{"CHAREN"});
    for (const char* caption : {"SETTINGS", "MAIN MENU", "RESTART", "RESUME"})
        EXPECT_NE(buttonTitled(pause->getTopMenu(), caption), nullptr) << caption;

    ScoreRecords::submitIfHigher(1500, LEVEL_CHAREN.getStorageKey());
    pause = pauseRun(startRun(&LEVEL_CHAREN));
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(itemTexts(pause), (std::vector<std::string>{"CHAREN", "Personal Best: 1500"}));
}

// Which device resumes decides the scheme the run goes on with.
TEST_F(PauseMenuSceneTest, EveryWayBackResumesThroughTheWarmUpWithItsDevice)
{
    attachGamepad();
    struct Case {
        const char* way;
        int schemeBefore;
        int schemeAfter;
    };
    const Case cases[] = {
        {"Escape", 4, 2},       {"gamepad B", 4, 2},     {"gamepad Start", 2, 4},
        {"Resume clicked", 2, 1}, {"Resume with Enter", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        TessivarScene* run = startRun(&LEVEL_FUSUKI, c.schemeBefore);
        PauseMenuScene* pause = pauseRun(run);
        ASSERT_NE(pause, nullptr);
        EXPECT_EQ(run->getDirector().getState(), GameState::PAUSED);
        const std::string way = c.way;
        BioMenuButton* resume = buttonTitled(pause->getTopMenu(), "RESUME");
        if (way == "Escape") {
            tapKey(SDL_SCANCODE_ESCAPE);
        } else if (way == "gamepad B") {
            sendPad(SDL_CONTROLLER_BUTTON_B, true);
            sendPad(SDL_CONTROLLER_BUTTON_B, false);
        } else if (way == "gamepad Start") {
            sendPad(SDL_CONTROLLER_BUTTON_START, true);
            sendPad(SDL_CONTROLLER_BUTTON_START, false);
        } else if (way == "Resume clicked") {
            click(resume);
        } else {
            pause->select(resume, false);
            tapKey(SDL_SCANCODE_RETURN);
        }
        expectResumedWith(run, c.schemeAfter);
    }
}

TEST_F(PauseMenuSceneTest, StartInTheVolumesPageDoesNothingAndBGoesBackToThePausePage)
{
    attachGamepad();
    TessivarScene* run = startRun(&LEVEL_FUSUKI);
    PauseMenuScene* pause = pauseRun(run);
    ASSERT_NE(pause, nullptr);
    click(buttonTitled(pause->getTopMenu(), "SETTINGS"));
    settle(pause);
    ASSERT_EQ(pause->menuStack.size(), 2u);
    EXPECT_NE(buttonTitled(pause->getTopMenu(), "SFX"), nullptr);
    EXPECT_EQ(timesPlayed("menu_zoom_in.mp3"), 1);

    sendPad(SDL_CONTROLLER_BUTTON_START, true);
    sendPad(SDL_CONTROLLER_BUTTON_START, false);
    settle(pause);
    EXPECT_EQ(director()->getRunningScene(), pause);
    EXPECT_EQ(pause->menuStack.size(), 2u);

    sendPad(SDL_CONTROLLER_BUTTON_B, true);
    sendPad(SDL_CONTROLLER_BUTTON_B, false);
    settle(pause);
    EXPECT_EQ(pause->menuStack.size(), 1u);
    EXPECT_EQ(timesPlayed("menu_zoom_out.mp3"), 1);
    EXPECT_EQ(run->getDirector().getState(), GameState::PAUSED);
}

TEST_F(PauseMenuSceneTest, RestartSilencesTheRunAndMainMenuLeavesIt)
{
    TessivarScene* run = startRun(&LEVEL_FUSUKI);
    run->getDirector().getScoreboard()->addScore(ScoreCategory::KILLS, 300, nullptr);
    PauseMenuScene* pause = pauseRun(run);
    ASSERT_NE(pause, nullptr);
    click(buttonTitled(pause->getTopMenu(), "RESTART"));
    advance(30);
    EXPECT_EQ(director()->getRunningScene(), run);
    EXPECT_EQ(run->controlSchemeId, 1);
    EXPECT_EQ(run->getDirector().getScoreboard()->totalScore(false), 0) << "a fresh start";
    EXPECT_EQ(timesPlayed("in_game.mp3"), 2) << "everything stopped, the run's music starts afresh";

    pause = pauseRun(run);
    ASSERT_NE(pause, nullptr);
    click(buttonTitled(pause->getTopMenu(), "MAIN MENU"));
    advance(30);
    EXPECT_EQ(director()->getSceneCount(), 1u);
    EXPECT_NE(director()->getRunningScene(), run);
}

} // namespace
