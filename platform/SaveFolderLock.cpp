#include "SaveFolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileUtils.h"
#include "Log.h"

namespace platform {

const char* const kSaveFolderLockName = "tessivar.lock";

namespace {

int s_lockFd = -1;
std::string s_lockedDirectory;

const char* kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISLNK(mode))
        return "a link";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    return "a device";
}

// Something that is no lock file (a directory, a FIFO, a link, a device)
// would switch the guard off, since no lock can be had on it: it is kept
// aside and a fresh file takes its place. True when the path is free or
// holds a regular file now; false (errno kept) when the thing can't be
// moved, in a folder nothing can be written to, say.
bool clearLockPath(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    if (S_ISREG(st.st_mode))
        return true;
    const std::string backup = cocos2d::FileUtils::getInstance()->moveAside(path);
    if (backup.empty()) {
        // Another copy starting at the same moment may have moved it first.
        if (errno == ENOENT)
            return true;
        const int error = errno;
        cocos2d::log("The save folder's lock %s is %s and can't be moved aside: %s", path.c_str(),
                     kindOf(st.st_mode), std::strerror(error));
        errno = error;
        return false;
    }
    cocos2d::log("The save folder's lock %s was %s; kept it as %s", path.c_str(), kindOf(st.st_mode),
                 backup.c_str());
    return true;
}

// Why no lock file could be made or moved: the folder can't be written,
// or the lock is out of reach for another reason.
SaveFolderLock unavailableFor(int error)
{
    switch (error) {
    case EROFS:
    case EACCES:
    case EPERM:
    case ENOENT:
    case ENOTDIR:
        return SaveFolderLock::NotWritable;
    default:
        return SaveFolderLock::Unavailable;
    }
}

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
    // A few rounds: something can appear at the path between looking and
    // opening (another copy starting, or a planted FIFO).
    for (int round = 0; round < 4; ++round) {
        if (!clearLockPath(path))
            return unavailableFor(errno);
        // Read-only is enough for flock, so a folder that became read-only
        // still guards its saves once the file exists. A link planted in
        // its place is not followed, and nothing here can block.
        int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd < 0) {
            // Planted after the look: move it aside in the next round.
            if (errno == ELOOP || errno == EISDIR || errno == ENXIO)
                continue;
            return unavailableFor(errno);
        }
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            continue;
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
    return SaveFolderLock::Unavailable;
}

} // namespace platform
