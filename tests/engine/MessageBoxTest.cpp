/*
 * Checks that MessageBox writes title, colon, message and newline to standard error, both on
 * request and without a display. Descriptor 2 is pointed at a temporary file around each call, and
 * the environment is process-wide, so the display variables are put back at the end.
 */
#include "MessageBox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Runs fn with standard error captured into a file and returns what it wrote.
template <typename Fn>
std::string captureStderr(Fn fn)
{
    char path[] = "/tmp/tessivar-stderr-XXXXXX";
    int fd = ::mkstemp(path);
    std::fflush(stderr);
    int saved = ::dup(STDERR_FILENO);
    ::dup2(fd, STDERR_FILENO);
    fn();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(fd);
    // Opening by path reads from offset 0, whereas fd shared its offset with the writes.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    ::unlink(path);
    return text.str();
}

TEST(MessageBox, GoesToStandardErrorWhenAskedOrWithoutDisplay)
{
    ::setenv("TESSIVAR_MESSAGEBOX_STDERR", "1", 1);
    EXPECT_EQ(captureStderr([] { cocos2d::MessageBox("SteamAPI_Init() failed! Please try restarting Steam.", "Steam Error"); }),
              "Steam Error: SteamAPI_Init() failed! Please try restarting Steam.\n");

    // No display at all: the text still reaches the player's terminal.
    ::setenv("TESSIVAR_MESSAGEBOX_STDERR", "0", 1);
    // Copied into a string because a later setenv may invalidate the pointer from getenv.
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    std::string wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
    ::setenv("DISPLAY", "", 1); // empty reads as unset
    ::setenv("WAYLAND_DISPLAY", "", 1);
    // A null title leaves nothing before the colon.
    EXPECT_EQ(captureStderr([] { cocos2d::MessageBox("text", nullptr); }), ": text\n");
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
    ::setenv("TESSIVAR_MESSAGEBOX_STDERR", "1", 1);
}

} // namespace
