#include "gameplay/Scoreboard.h"

#include <algorithm>
#include <cmath>
#include <limits>

int32_t saturatingAdd(int64_t a, int64_t b)
{
    // Both operands fit in 32 bits or are clamped first, so the 64-bit sum
    // cannot overflow.
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(std::clamp(a, lo, hi) + std::clamp(b, lo, hi), lo, hi));
}

void Scoreboard::addScore(const std::string& category, long amount, const cocos2d::Vec2* where)
{
    int32_t& entry = points[category];
    entry = saturatingAdd(entry, amount);
    if (onScore)
        onScore(amount, where);
}

void Scoreboard::setScore(const std::string& category, int amount) { points[category] = amount; }

int Scoreboard::getScore(const std::string& category) const
{
    auto it = points.find(category);
    return it == points.end() ? 0 : it->second;
}

int Scoreboard::totalScore(bool withTimeBonus) const
{
    int32_t sum = 0;
    for (const auto& entry : points)
        sum = saturatingAdd(sum, entry.second);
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
    stats.clear();
}
