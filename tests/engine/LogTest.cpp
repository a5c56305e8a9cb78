/*
 * Logs a line of over 10,000 characters with stderr captured, then checks its start and its
 * closing newline.
 */
#include <gtest/gtest.h>
#include "Log.h"

TEST(Log, FormatsLongLinesWithoutOverflow)
{
    std::string longText(10000, 'x');
    testing::internal::CaptureStderr();
    cocos2d::log("%s %d", longText.c_str(), 7);
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.back(), '\n');
    EXPECT_EQ(out.compare(0, 10, std::string(10, 'x')), 0);
}
