#include "RunScreensFixture.h"

#include "app/ScoreRecords.h"
#include "app/SettingsStore.h"
#include "screens/ScreenFlow.h"

namespace {

class GameOverSceneTest : public RunScreensFixture {
protected:
    int plasma() const { return SettingsStore::getInt("plasma_count", 0); }
    int32_t best(Level* level) const { return ScoreRecords::get(level->getStorageKey()); }
    // The plasma row's amount as shown now; "" without the row.
    static std::string plasmaText(GameOverScene* scene)
    {
        for (BioMenuItem* item : scene->getTopMenu()->items)
            if (item->getPosition() == cocos2d::Vec2(0.0f, 0.02f))
                return firstText(item->node);
        return "";
    }
};

TEST_F(GameOverSceneTest, AWonRunCreditsPickupsAndTwoPercentCountingUpInThreeSteps)
{
    SettingsStore::setInt("plasma_count", 5);
    ScoreRecords::ensureLoaded(false, LEVEL_KOBASA.getStorageKey());
    GameOverScene* results = endRun(startRun(&LEVEL_KOBASA), true, 1000, 7);
    ASSERT_NE(results, nullptr);

    EXPECT_EQ(plasma(), 5 + 7 + 20);
    EXPECT_TRUE(LEVEL_KOBASA.isCompleted());
    EXPECT_EQ(best(&LEVEL_KOBASA), 1000);
    EXPECT_TRUE(results->result.newBest);
    EXPECT_EQ(timesPlayed("infect_success.mp3"), 1) << "a new best sounds as a win";

    const std::vector<std::string> texts = itemTexts(results);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "KOBASA");
    EXPECT_EQ(texts[1], "1000");

    // The row shows the pickups first, then 13, 20 and 27 (truncated steps
    // of a third of the bonus), the first step starting at 1.475 s.
    std::vector<std::string> seen;
    for (int frame = 0; frame < 300; ++frame) {
        const std::string text = plasmaText(results);
        if (seen.empty() || seen.back() != text)
            seen.push_back(text);
        advance(1);
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "7");
    EXPECT_EQ(seen.back(), "27");
    for (const char* plateau : {"13", "20"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), plateau), seen.end()) << plateau;
    EXPECT_NE(buttonTitled(results->getTopMenu(), "NEXT"), nullptr) << "completing KOBASA opens DOTAGI at once";
}

TEST_F(GameOverSceneTest, ALostRunOutsideTheTutorialRecordsBestAndPlasmaButStaysUnfinished)
{
    Arena* arena = makeArena(&LEVEL_FUSUKI);
    arena->healthBonus = 500;
    arena->timeBonusThreshold = 100;
    arena->timeBonusPerSec = 10;
    TessivarScene* run = startRun(&LEVEL_FUSUKI, 2, arena);
    // No screen before has read this level's record.
    GameOverScene* results = endRun(run, false, 2500, 0);
    ASSERT_NE(results, nullptr);

    EXPECT_FALSE(LEVEL_FUSUKI.isCompleted());
    EXPECT_EQ(best(&LEVEL_FUSUKI), 2500) << "the record is read before the run is compared with it";
    EXPECT_EQ(plasma(), 50);
    EXPECT_EQ(timesPlayed("infect_success.mp3"), 1);
    // Title, score, plasma, then the health and time rows at 0.
    const std::vector<std::string> texts = itemTexts(results);
    ASSERT_GE(texts.size(), 5u);
    EXPECT_EQ(texts[1], "2500") << "no time bonus for a lost run";
    EXPECT_EQ(texts[3], "0");
    EXPECT_EQ(texts[4], "0");
    EXPECT_EQ(buttonTitled(results->getTopMenu(), "NEXT"), nullptr);
}

TEST_F(GameOverSceneTest, TheRecordIsReadAgainBeforeTheRunIsComparedWithIt)
{
    const std::string key = LEVEL_TAWAGA.getStorageKey();
    ScoreRecords::ensureLoaded(false, key); // the menus read it before the run
    // Meanwhile a higher best reached the file (put back from a backup, say).
    std::string stored = "0 900";
    for (char& c : stored)
        c = static_cast<char>(c + 3);
    const std::string file = profile + "/status_" + rotateKeyName(key);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << stored;

    GameOverScene* results = endRun(startRun(&LEVEL_TAWAGA), true, 700, 0);
    ASSERT_NE(results, nullptr);
    EXPECT_FALSE(results->result.newBest) << "700 announced as a new best over 900";
    EXPECT_EQ(best(&LEVEL_TAWAGA), 900);
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), stored);
}

TEST_F(GameOverSceneTest, ALostTutorialRunCompletesItsLevelAndOpensTheNext)
{
    GameOverScene* results = endRun(startRun(&LEVEL_BASICS), false, 10, 0);
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(LEVEL_BASICS.isCompleted());
    EXPECT_EQ(plasma(), 0) << "a total below 50 with no pickups earns nothing";
    EXPECT_EQ(timesPlayed("infect_success.mp3"), 1) << "a lost run with a new best";
    BioMenuButton* next = buttonTitled(results->getTopMenu(), "NEXT");
    ASSERT_NE(next, nullptr);

    click(next);
    advance(40);
    EXPECT_EQ(selectedLevel, &LEVEL_ADVANCED);
    EXPECT_EQ(director()->getSceneCount(), 1u) << "Next leaves the run for the menus";
    selectedLevel = nullptr;
}

TEST_F(GameOverSceneTest, ANegativeTotalShowsZeroAndCreditsOnlyThePickups)
{
    SettingsStore::setInt("plasma_count", 100);
    ScoreRecords::ensureLoaded(false, LEVEL_VETATI.getStorageKey());
    GameOverScene* results = endRun(startRun(&LEVEL_VETATI), true, -50, 3);
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->result.total, 0);
    EXPECT_EQ(itemTexts(results)[1], "0");
    EXPECT_EQ(plasma(), 103);
    EXPECT_EQ(best(&LEVEL_VETATI), 0);
    EXPECT_FALSE(results->result.newBest);
    EXPECT_EQ(timesPlayed("game_over.mp3"), 1) << "a won run without a new best";
    for (BioMenuItem* item : results->getTopMenu()->items) {
        if (item->size == 0.1f) {
            EXPECT_EQ(item->node->getChildrenCount(), 0u) << "no trophy";
        }
    }
}

TEST_F(GameOverSceneTest, TheLastLevelOfAWorldAndSurvivalLevelsHaveNoNext)
{
    for (Level* level : {&LEVEL_ANKORO, &LEVEL_VETATI}) {
        SCOPED_TRACE(level->getTitle());
        GameOverScene* results = endRun(startRun(level), true, 10000, 0);
        ASSERT_NE(results, nullptr);
        EXPECT_TRUE(level->isCompleted());
        EXPECT_EQ(buttonTitled(results->getTopMenu(), "NEXT"), nullptr);
        EXPECT_NE(buttonTitled(results->getTopMenu(), "RESTART"), nullptr);
        EXPECT_NE(buttonTitled(results->getTopMenu(), "EXIT"), nullptr);
    }
}

TEST_F(GameOverSceneTest, RestartWithTheMousePlaysTheLevelAgainWithTheMouse)
{
    TessivarScene* run = startRun(&LEVEL_FUSUKI, 2);
    GameOverScene* results = endRun(run, true, 100, 0);
    ASSERT_NE(results, nullptr);
    click(buttonTitled(results->getTopMenu(), "RESTART"));
    advance(30);
    EXPECT_EQ(director()->getRunningScene(), run);
    EXPECT_EQ(run->controlSchemeId, 1);
    EXPECT_EQ(run->getDirector().getState(), GameState::WARM_UP);
    EXPECT_EQ(run->getDirector().getScoreboard()->totalScore(false), 0);
}

TEST_F(GameOverSceneTest, PulsesSwellAfterTheirDelayThenGoOnGently)
{
    BioMenuItem item;
    item.getNode();
    BioMenuItem::Animation pulse = makePulseAnimation(0.2f, 0.35f, 0.75f, 4.0f);
    pulse(&item, 0.0f, 0.2f);
    EXPECT_FLOAT_EQ(item.node->getScale(), 1.0f) << "before the delay";
    pulse(&item, 0.0f, 0.35f + 0.375f);
    EXPECT_NEAR(item.node->getScale(), 1.2f, 1e-4) << "the top of the first swell";
    pulse(&item, 0.0f, 0.35f + 4 * 0.75f + 0.375f);
    EXPECT_NEAR(item.node->getScale(), 1.03f, 1e-4);
    item.destroyNode();
}

} // namespace
