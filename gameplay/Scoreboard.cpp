#include "gameplay/Scoreboard.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Log.h"

int32_t saturatingAdd(int64_t a, int64_t b)
{
    // Both operands fit in 32 bits or are clamped first, so the 64-bit sum
    // cannot overflow.
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(std::clamp(a, lo, hi) + std::clamp(b, lo, hi), lo, hi));
}

namespace {

bool isGameCategory(const std::string& category)
{
    using namespace ScoreCategory;
    for (const char* own : {HEALTH_BONUS, PROXIMITY, NEAR_MISSES, KILLS, STUN_KILLS, COMBO_KILLS, BUBBLE_POP,
                            DEBRIS_POP, AVOID_DRONE_BURST, SPECIAL_ZONE_BONUS, SPECIAL_ZONE_FINISH, PLASMA, WAVE_END})
        if (category == own)
            return true;
    return false;
}

} // namespace

int32_t* Scoreboard::entryFor(const std::string& category)
{
    auto it = points.find(category);
    if (it != points.end())
        return &it->second;
    if (points.size() >= kMaxCategories && !isGameCategory(category)) {
        if (!refusalLogged)
            cocos2d::log("Scoreboard: a run keeps at most %zu score categories; points for new ones such as "
                         "\"%.60s\" are refused",
                         kMaxCategories, category.c_str());
        refusalLogged = true;
        return nullptr;
    }
    return &points.emplace(category, 0).first->second;
}

void Scoreboard::setEntry(int32_t& entry, int32_t value)
{
    pointsSum += static_cast<int64_t>(value) - entry;
    entry = value;
}

void Scoreboard::addScore(const std::string& category, long amount, const cocos2d::Vec2* where)
{
    int32_t* entry = entryFor(category);
    if (!entry)
        return;
    setEntry(*entry, saturatingAdd(*entry, amount));
    if (onScore)
        onScore(amount, where);
}

void Scoreboard::setScore(const std::string& category, int amount)
{
    if (int32_t* entry = entryFor(category))
        setEntry(*entry, amount);
}

int Scoreboard::getScore(const std::string& category) const
{
    auto it = points.find(category);
    return it == points.end() ? 0 : it->second;
}

int Scoreboard::totalScore(bool withTimeBonus) const
{
    int32_t sum = saturatingAdd(pointsSum, 0);
    if (withTimeBonus && timeBonusThreshold > 0.0f) {
        const float bonus = (timeBonusThreshold - elapsedTime) * timeBonusPerSec;
        if (bonus > 0.0f) {
            // A bonus beyond int range (absurd arena values) is held at the top.
            const double whole = std::trunc(static_cast<double>(bonus));
            sum = saturatingAdd(sum, static_cast<int64_t>(std::min(whole, 4.0e9)));
        }
    }
    return sum;
}

void Scoreboard::addStat(const std::string& name, float amount) { stats[name] += amount; }

float Scoreboard::getStat(const std::string& name) const
{
    auto it = stats.find(name);
    return it == stats.end() ? 0.0f : it->second;
}

void Scoreboard::reset()
{
    elapsedTime = 0.0f;
    points.clear();
    pointsSum = 0;
    refusalLogged = false;
    stats.clear();
}
