#include "Restart.h"

#include "MessageBox.h"

#include <cerrno>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

const char* const kRestartMessage = "The game must be restarted to apply this change.";

namespace {

bool s_restartRequested = false;

} // namespace

std::string ownExecutable()
{
    char path[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "";
    path[n] = '\0';
    // A program file replaced or removed while running reads "... (deleted)".
    struct stat st;
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode) || ::access(path, X_OK) != 0)
        return "";
    return path;
}

bool requestRestart(const char* title)
{
    if (ownExecutable().empty()) {
        cocos2d::MessageBox(kRestartMessage, title);
        return false;
    }
    s_restartRequested = true;
    return true;
}

bool isRestartRequested()
{
    return s_restartRequested;
}

void restartIfRequested(char** argv, const char* title)
{
    if (!s_restartRequested)
        return;
    s_restartRequested = false;
    std::string program = ownExecutable();
    if (!program.empty()) {
        char* bare[] = {&program[0], nullptr};
        ::execv(program.c_str(), argv && argv[0] ? argv : bare);
    }
    cocos2d::MessageBox(kRestartMessage, title);
}

} // namespace platform
