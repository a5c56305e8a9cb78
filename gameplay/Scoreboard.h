#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "Vec2.h"

// Score categories shared by everything that awards points; the category is
// only a key, the scoreboard gives none of them a meaning of its own.
namespace ScoreCategory {
inline const char* const HEALTH_BONUS = "health_bonus";
inline const char* const PROXIMITY = "proximity";
inline const char* const NEAR_MISSES = "near misses";
inline const char* const KILLS = "kills";
inline const char* const STUN_KILLS = "stun kills";
inline const char* const COMBO_KILLS = "combo kills";
inline const char* const BUBBLE_POP = "bubble pop";
inline const char* const DEBRIS_POP = "debris pop";
inline const char* const AVOID_DRONE_BURST = "avoid drone burst";
inline const char* const SPECIAL_ZONE_BONUS = "special zone bonus";
inline const char* const SPECIAL_ZONE_FINISH = "special zone finish";
inline const char* const PLASMA = "plasma";
inline const char* const WAVE_END = "wave end";
} // namespace ScoreCategory

// Statistic names read by the results.
namespace ScoreStat {
inline const char* const KILLS = "kills";
inline const char* const STUN_KILLS = "stun kills";
inline const char* const NEAR_MISSES = "near misses";
inline const char* const PLASMA_COUNT = "plasma_count";
} // namespace ScoreStat

// Everything one run scores: points per category, statistics per name, the
// simulated play time and the arena's time-bonus values. Every award goes
// through addScore, which also tells onScore (the director shows the points
// on the HUD). Plain data: objects reach it through the director.
//
// Points are stored as 32-bit ints, as the results and the record files
// keep them; sums saturate at the int32 limits instead of wrapping.
//
// Scripts may name categories of their own; a run holds at most
// kMaxCategories of them, besides the game's own categories above, and an
// award to a new one beyond is refused (logged once per run), so a script
// can't grow the board without end.
class Scoreboard {
public:
    using ScoreCallback = std::function<void(long points, const cocos2d::Vec2* where)>;
    static constexpr size_t kMaxCategories = 64;

    Scoreboard() = default;
    virtual ~Scoreboard() = default;

    // points[category] += points (saturating), then onScore(points, where),
    // zero and negative awards included; a refused new category gets
    // nothing and onScore is not told.
    void addScore(const std::string& category, long points, const cocos2d::Vec2* where);
    // Sets the category's points (unless it is a refused new one); onScore
    // is not told.
    void setScore(const std::string& category, int points);
    int getScore(const std::string& category) const;
    // The sum of every category (kept as points are given, held at the
    // int32 limits), plus the time bonus when asked and the arena grants
    // one: (threshold - elapsed) x per second, never below 0, truncated.
    int totalScore(bool withTimeBonus) const;
    void addStat(const std::string& name, float amount);
    float getStat(const std::string& name) const;
    // Empties points, statistics and the clock; the time-bonus values and the
    // callback stay.
    void reset();

    const std::map<std::string, int32_t>& getPoints() const { return points; }

    float elapsedTime = 0.0f;
    float timeBonusThreshold = 0.0f; // seconds; 0: no time bonus
    float timeBonusPerSec = 0.0f;
    ScoreCallback onScore;

private:
    // The category's entry, made at 0 when it is new and allowed; null when refused.
    int32_t* entryFor(const std::string& category);
    void setEntry(int32_t& entry, int32_t value);

    std::map<std::string, int32_t> points;
    std::map<std::string, float> stats;
    int64_t pointsSum = 0; // of every entry: 64 bits can't overflow with the entries bounded
    bool refusalLogged = false;
};

// a + b, held at the int32 limits.
int32_t saturatingAdd(int64_t a, int64_t b);
