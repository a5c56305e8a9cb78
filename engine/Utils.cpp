/*
 * Both functions read the steady clock, which changes to the system time don't affect.
 */
#include "Utils.h"

#include <chrono>

namespace cocos2d {
namespace utils {

double gettime()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

long long getTimeInMilliseconds()
{
    using namespace std::chrono;
    // duration_cast truncates: 1.9 ms reads 1.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace utils
} // namespace cocos2d
