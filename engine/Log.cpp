/*
 * Formats each message into a stack buffer, cutting it after 4095 bytes, then prints it with a
 * newline.
 */
#include "Log.h"

#include <cstdarg>
#include <cstdio>

namespace cocos2d {

void log(const char* format, ...)
{
    char line[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::fprintf(stderr, "%s\n", line);
}

} // namespace cocos2d
