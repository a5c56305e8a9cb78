#pragma once

namespace cocos2d {

// Writes one line to standard error (printf-style).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace cocos2d
