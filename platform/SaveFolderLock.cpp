#include "SaveFolderLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

const char* const kSaveFolderLockName = "tessivar.lock";

namespace {

int s_lockFd = -1;
std::string s_lockedDirectory;

} // namespace

SaveFolderLock lockSaveFolder(const std::string& directory)
{
    if (s_lockFd >= 0 && directory == s_lockedDirectory)
        return SaveFolderLock::Held;
    if (s_lockFd >= 0) {
        ::close(s_lockFd);
        s_lockFd = -1;
        s_lockedDirectory.clear();
    }
    if (directory.empty())
        return SaveFolderLock::Unavailable;
    std::string path = directory;
    if (path.back() != '/')
        path += '/';
    path += kSaveFolderLockName;
    // Read-only is enough for flock, so a folder that became read-only
    // still guards its saves once the file exists. A link planted in its
    // place is not followed, and nothing here can block.
    int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0)
        return SaveFolderLock::Unavailable;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return SaveFolderLock::Unavailable;
    }
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        bool elsewhere = errno == EWOULDBLOCK;
        ::close(fd);
        return elsewhere ? SaveFolderLock::HeldElsewhere : SaveFolderLock::Unavailable;
    }
    s_lockFd = fd;
    s_lockedDirectory = directory;
    return SaveFolderLock::Held;
}

} // namespace platform
