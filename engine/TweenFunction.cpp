/*
 * Bends a linear progress with powers and parabolas, passing each rate through usableRate before
 * std::pow sees it.
 */
#include "TweenFunction.h"

#include <cmath>

namespace cocos2d {
namespace tweenfunc {

namespace {
// A rate that is not a positive number eases nothing.
float usableRate(float rate) { return rate > 0.0f && std::isfinite(rate) ? rate : 1.0f; }
} // namespace

float linear(float t) { return t; }

float easeIn(float t, float rate) { return std::pow(t, usableRate(rate)); }

float easeOut(float t, float rate) { return std::pow(t, 1.0f / usableRate(rate)); }

float easeInOut(float t, float rate)
{
    rate = usableRate(rate);
    // Each half is the power curve at half size, so they meet at 0.5: with rate 2, t = 0.25 gives
    // 0.125 and t = 0.75 gives 0.875.
    if (t < 0.5f)
        return 0.5f * std::pow(2.0f * t, rate);
    return 1.0f - 0.5f * std::pow(2.0f - 2.0f * t, rate);
}

float quadraticIn(float t) { return t * t; }

float quadraticOut(float t) { return t * (2.0f - t); }

float quadraticInOut(float t)
{
    if (t < 0.5f)
        return 2.0f * t * t;
    const float u = 1.0f - t;
    return 1.0f - 2.0f * u * u;
}

} // namespace tweenfunc
} // namespace cocos2d
