/*
 * Exercises the scoreboard on its own, with no scene or director: awards and sets go in by
 * category name, and totals, stats and callback calls come out. Each test builds a fresh board, so
 * nothing carries over. Between them the tests pin down how the total follows the categories,
 * where sums are held at the int limits, and what a reset keeps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "gameplay/Scoreboard.h"

namespace {

TEST(ScoreboardTest, TheTimeBonusRewardsStayingUnderTheThreshold)
{
    struct Case {
        float threshold, perSecond, elapsed;
        int expected; // bonus on top of 100 points
    };
    const std::vector<Case> cases = {
        {60, 10, 12.34f, 476}, // (60 - 12.34) x 10 = 476.6, truncated
        {60, 10, 75.0f, 0},    // over the threshold: no bonus, never a negative one
        {0, 10, 1.0f, 0},      // the arena grants none
        {60, 10, 0.0f, 600},   // a fresh clock gets the whole bonus
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        Scoreboard board;
        // These three fields are plain inputs: the bonus is worked out from them when
        // totalScore(true) is asked for and is not filed as a category.
        board.timeBonusThreshold = c.threshold;
        board.timeBonusPerSec = c.perSecond;
        board.elapsedTime = c.elapsed;
        board.addScore(ScoreCategory::KILLS, 100, nullptr);
        EXPECT_EQ(board.totalScore(true), 100 + c.expected);
        EXPECT_EQ(board.totalScore(false), 100);
    }
}

TEST(ScoreboardTest, EveryAwardReachesTheCallbackButASetDoesNot)
{
    Scoreboard board;
    std::vector<long> heard;
    std::vector<bool> withPlace;
    board.onScore = [&](long points, const cocos2d::Vec2* where) {
        heard.push_back(points);
        // The place may be null, for points that belong to no spot in the world, and must reach
        // the callback as it was given.
        withPlace.push_back(where != nullptr);
    };
    const cocos2d::Vec2 here(1, 2);
    board.addScore("new", 0, nullptr);
    board.addScore(ScoreCategory::HEALTH_BONUS, 10, &here);
    board.addScore(ScoreCategory::KILLS, -3, nullptr);
    // Replaces the 10 with 25 rather than adding to it, and leaves no fourth entry in `heard`.
    board.setScore(ScoreCategory::HEALTH_BONUS, 25);
    EXPECT_EQ(heard, (std::vector<long>{0, 10, -3}));
    EXPECT_EQ(withPlace, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(board.getPoints().count("new"), 1u) << "a zero award still files the category";
    EXPECT_EQ(board.getScore(ScoreCategory::HEALTH_BONUS), 25);
    EXPECT_EQ(board.getScore("never"), 0);
    EXPECT_EQ(board.getPoints().count("never"), 0u) << "asking files nothing";
    EXPECT_FLOAT_EQ(board.getStat(ScoreStat::PLASMA_COUNT), 0.0f);
    board.addStat(ScoreStat::PLASMA_COUNT, 1.0f);
    board.addStat(ScoreStat::PLASMA_COUNT, 1.0f);
    EXPECT_FLOAT_EQ(board.getStat(ScoreStat::PLASMA_COUNT), 2.0f);
}

TEST(ScoreboardTest, ResetEmptiesTheRunButKeepsTheArenasBonusAndTheCallback)
{
    Scoreboard board;
    int calls = 0;
    board.onScore = [&](long, const cocos2d::Vec2*) { ++calls; };
    board.timeBonusThreshold = 60;
    board.timeBonusPerSec = 10;
    board.elapsedTime = 30;
    board.addScore(ScoreCategory::PLASMA, 10, nullptr);
    board.addStat(ScoreStat::KILLS, 1);
    board.reset();
    EXPECT_EQ(board.totalScore(false), 0);
    EXPECT_EQ(board.elapsedTime, 0.0f);
    // Threshold and rate outlived the reset and the clock is back at 0, so the whole bonus is due:
    // 60 x 10.
    EXPECT_EQ(board.totalScore(true), 600);
    EXPECT_EQ(board.getStat(ScoreStat::KILLS), 0.0f);
    board.addScore(ScoreCategory::PLASMA, 10, nullptr);
    // One award before the reset and one after; the reset itself makes no call.
    EXPECT_EQ(calls, 2);
}

TEST(ScoreboardTest, SumsHoldAtTheIntLimitsInsteadOfWrapping)
{
    Scoreboard board;
    board.addScore("a", INT_MAX, nullptr);
    board.addScore("a", 1, nullptr);
    EXPECT_EQ(board.getScore("a"), INT_MAX);
    board.addScore("b", 5, nullptr);
    EXPECT_EQ(board.totalScore(false), INT_MAX) << "the total holds too";
    board.timeBonusThreshold = 60;
    board.timeBonusPerSec = 10;
    // The 600 of time bonus goes on top of a total already at the limit, so this last addition has
    // to hold as well.
    EXPECT_EQ(board.totalScore(true), INT_MAX);
    // Points arrive as a long, which can be wider than the int a category holds, so the value is
    // clamped on the way in.
    board.addScore("c", LONG_MIN, nullptr);
    board.addScore("c", -1, nullptr);
    EXPECT_EQ(board.getScore("c"), INT_MIN);
    // Opposite signs can't overflow, so the exact sum comes back unclamped.
    EXPECT_EQ(saturatingAdd(INT_MIN, INT_MAX), -1);
}

TEST(ScoreboardTest, TheTotalFollowsEveryAwardSetAndReset)
{
    Scoreboard board;
    // Recomputes the total from the categories in a wider type and clamps once at the end, as a
    // yardstick for the board's own total.
    const auto sum = [&board] {
        long long all = 0;
        for (const auto& entry : board.getPoints())
            all += entry.second;
        return static_cast<int>(std::clamp<long long>(all, INT_MIN, INT_MAX));
    };
    board.addScore(ScoreCategory::KILLS, 5, nullptr);
    board.addScore("script's own", -2, nullptr);
    EXPECT_EQ(board.totalScore(false), sum());
    board.setScore(ScoreCategory::KILLS, 40);
    board.setScore(ScoreCategory::HEALTH_BONUS, 25);
    // 40 - 2 + 25: setting KILLS takes its old 5 out of the total before the 40 goes in.
    EXPECT_EQ(board.totalScore(false), 63);
    board.addScore("a", INT_MAX, nullptr);
    board.addScore("b", INT_MAX, nullptr);
    EXPECT_EQ(board.totalScore(false), INT_MAX);
    // The exact sum is now 63 + INT_MAX + INT_MIN = 62. A total clamped after each step would have
    // stood at INT_MAX and ended at INT_MIN instead.
    board.setScore("b", INT_MIN);
    EXPECT_EQ(board.totalScore(false), sum()) << "an exact sum, held only at the end";
    board.reset();
    EXPECT_EQ(board.totalScore(false), 0);
    board.addScore(ScoreCategory::PLASMA, 10, nullptr);
    EXPECT_EQ(board.totalScore(false), 10);
}

TEST(ScoreboardTest, NewCategoriesBeyondTheLimitAreRefusedButNotTheGamesOwn)
{
    Scoreboard board;
    int heard = 0;
    board.onScore = [&](long, const cocos2d::Vec2*) { ++heard; };
    // The last ten names find the board full: they are neither filed nor announced, so both counts
    // below stop at the limit.
    for (size_t i = 0; i < Scoreboard::kMaxCategories + 10; ++i)
        board.addScore("extra " + std::to_string(i), 1, nullptr);
    board.setScore("one more", 5);
    EXPECT_EQ(board.getPoints().size(), Scoreboard::kMaxCategories);
    EXPECT_EQ(heard, static_cast<int>(Scoreboard::kMaxCategories));
    // The game's own categories are let in on a full board, since a script that fills it with
    // names must not cost the player these points.
    board.addScore(ScoreCategory::SPECIAL_ZONE_FINISH, 100, nullptr);
    board.setScore(ScoreCategory::HEALTH_BONUS, 50);
    EXPECT_EQ(board.getScore(ScoreCategory::SPECIAL_ZONE_FINISH), 100);
    EXPECT_EQ(board.getScore(ScoreCategory::HEALTH_BONUS), 50);
    // One point for each category that fitted, plus the 100 and the 50; refused awards leave no
    // trace in the total.
    EXPECT_EQ(board.totalScore(false), static_cast<int>(Scoreboard::kMaxCategories) + 150);
    board.reset();
    board.addScore("extra again", 1, nullptr);
    EXPECT_EQ(board.getScore("extra again"), 1) << "a new run starts with room";
}

} // namespace
