#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Numbers from arena files and scripts are untrusted: turning one into an
// integer must never overflow. These clamp to the integer's range and read
// NaN as 0.
template <typename Int>
Int saturatedCast(double value)
{
    static_assert(std::numeric_limits<Int>::is_integer, "an integer type");
    if (std::isnan(value))
        return 0;
    // The largest double below the integer's upper limit, so the cast is defined.
    constexpr double low = static_cast<double>(std::numeric_limits<Int>::min());
    const double high = std::nextafter(static_cast<double>(std::numeric_limits<Int>::max()) + 1.0, 0.0);
    if (value <= low)
        return std::numeric_limits<Int>::min();
    if (value >= high)
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

inline int saturatedInt(double value) { return saturatedCast<int>(value); }
