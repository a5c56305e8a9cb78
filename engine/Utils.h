#pragma once

namespace cocos2d {
namespace utils {

// Seconds since an arbitrary fixed point, from a steady clock.
double gettime();
// The same in whole milliseconds.
long long getTimeInMilliseconds();

} // namespace utils
} // namespace cocos2d
