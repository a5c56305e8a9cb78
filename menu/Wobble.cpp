#include "menu/Wobble.h"

#include <cmath>

#include "app/Random.h"

std::function<cocos2d::Vec2(float)> makeRandomWobble(float size, float period)
{
    // Each axis gets its own second period between a quarter of the period
    // and the whole of it.
    const float r1 = rand01();
    const float r2 = rand01();
    const float periodX = r1 * 0.75f * period + 0.25f * period;
    const float periodY = r2 * 0.75f * period + 0.25f * period;
    const float amplitude = size * 0.5f;
    constexpr float twoPi = 6.2831853f;
    return [period, periodX, amplitude, periodY](float t) {
        const float common = std::sin(twoPi * t / period);
        return cocos2d::Vec2(amplitude * (common + std::sin(twoPi * t / periodX)),
                             amplitude * (common + std::sin(twoPi * t / periodY)));
    };
}
