/*
 * Shows an SDL dialog where the environment allows one, and prints the message instead when it
 * doesn't or the dialog fails.
 */
#include "MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace cocos2d {

namespace {

bool envSet(const char* name)
{
    // Unset, empty and "0" all count as off; a DISPLAY of ":0" still counts as set.
    const char* value = std::getenv(name);
    return value && value[0] && std::strcmp(value, "0") != 0;
}

} // namespace

void MessageBox(const char* message, const char* title)
{
    if (!message)
        message = "";
    if (!title)
        title = "";
    bool toStderr = envSet("TESSIVAR_MESSAGEBOX_STDERR") || (!envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY"));
    if (!toStderr && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title, message, nullptr) == 0)
        return;
    std::fprintf(stderr, "%s: %s\n", title, message);
    std::fflush(stderr);
}

} // namespace cocos2d
