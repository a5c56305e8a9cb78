#include "FileUtils.h"

#include "Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace cocos2d {

namespace {

FileUtils* s_instance = nullptr;

// No member of our archives comes near this; a damaged header that claims
// more must not make us allocate it.
constexpr zip_uint64_t kMaxZipMemberSize = 256u * 1024u * 1024u;

std::string withSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

bool isDirectory(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string executableDir()
{
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "";
    std::string exe(buf, static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "" : exe.substr(0, slash + 1);
}

// mkdir -p with private permissions for the directories we create.
bool makeDirectories(const std::string& dir)
{
    if (dir.empty())
        return false;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = dir.find('/', pos + 1);
        partial = dir.substr(0, pos);
        if (partial.empty() || isDirectory(partial))
            continue;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return isDirectory(dir);
}

std::string homeDirectory()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    if (const passwd* pw = ::getpwuid(::getuid()))
        if (pw->pw_dir && pw->pw_dir[0] == '/')
            return pw->pw_dir;
    return "";
}

// A directory that is ours alone: a real directory (not a link), owned by
// us, that nobody else may enter.
bool isPrivateDirectory(std::string dir)
{
    if (dir.size() > 1 && dir.back() == '/')
        dir.pop_back(); // lstat would follow a link named with a slash
    struct stat st;
    return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
        && (st.st_mode & 077) == 0;
}

// Where the player's files go when there is no home to keep them in:
// <TMPDIR or /tmp>/tessivar-<uid>/, made with mode 700. A name someone else
// took (or left open to others) is not used; a fresh private directory
// takes its place. "" only when not even that can be made.
std::string privateTemporaryDirectory()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string base = withSlash(tmp && tmp[0] == '/' ? tmp : "/tmp");
    std::string dir = base + "tessivar-" + std::to_string(::getuid());
    if (::mkdir(dir.c_str(), 0700) == 0 || isPrivateDirectory(dir))
        return withSlash(dir);
    std::string pattern = dir + "-XXXXXX";
    if (::mkdtemp(&pattern[0]))
        return withSlash(pattern);
    return "";
}

// "<name>.tmp.<pid>": what an atomic write leaves when it is killed before
// its rename. The pid, or 0 for any other name.
long temporaryOwner(const std::string& name)
{
    size_t mark = name.rfind(".tmp.");
    if (mark == std::string::npos || mark == 0)
        return 0;
    const char* digits = name.c_str() + mark + 5;
    if (!*digits || std::strspn(digits, "0123456789") != std::strlen(digits))
        return 0;
    return std::strtol(digits, nullptr, 10);
}


// Reads the whole of a regular file into data (a string or a byte vector);
// one longer than maxSize is left unread.
template <typename Buffer>
FileUtils::ReadResult readInto(const std::string& path, Buffer& data, size_t maxSize = SIZE_MAX)
{
    using Result = FileUtils::ReadResult;
    data.clear();
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Result::Missing : Result::Failed;
    if (!S_ISREG(st.st_mode))
        return Result::NotAFile;
    // Non-blocking, and checked again once open: the name may have been
    // swapped for a FIFO or a device in between.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Result::Missing : Result::Failed;
    if (::fstat(fd, &st) != 0) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return Result::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Result::NotAFile;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxSize) {
        ::close(fd);
        return Result::TooLarge;
    }
    // Sized from the file, then read to its real end (it may have changed,
    // and grown past the limit since).
    const size_t most = maxSize == SIZE_MAX ? SIZE_MAX : maxSize + 1;
    data.resize(std::min(static_cast<size_t>(st.st_size) + 1, most));
    size_t used = 0;
    for (;;) {
        if (used == data.size()) {
            if (used >= most) {
                ::close(fd);
                data.clear();
                return Result::TooLarge;
            }
            data.resize(data.size() > most / 2 ? most : data.size() * 2);
        }
        ssize_t n = ::read(fd, &data[used], data.size() - used);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int saved = errno;
            ::close(fd);
            data.clear();
            errno = saved;
            return Result::Failed;
        }
        if (n == 0)
            break;
        used += static_cast<size_t>(n);
    }
    ::close(fd);
    data.resize(used);
    return Result::Read;
}

} // namespace

FileUtils* FileUtils::getInstance()
{
    if (!s_instance)
        s_instance = new FileUtils();
    return s_instance;
}

void FileUtils::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

FileUtils::FileUtils()
    : _resourceRoot(findResourceRoot())
{
    _searchPaths.push_back(_resourceRoot);
}

std::string FileUtils::findResourceRoot()
{
    const char* env = std::getenv("TESSIVAR_RESOURCE_ROOT");
    if (env && env[0])
        return withSlash(env);

    std::vector<std::string> candidates;
    std::string exeDir = executableDir();
    if (!exeDir.empty()) {
        candidates.push_back(exeDir + "data");
        // An installed program: the data's place under the same prefix.
        candidates.push_back(exeDir + TESSIVAR_DATA_FROM_PROGRAM);
    }
#ifdef TESSIVAR_BUILD_DATA_DIR
    candidates.push_back(TESSIVAR_BUILD_DATA_DIR);
#endif
#ifdef TESSIVAR_INSTALL_DATA_DIR
    candidates.push_back(TESSIVAR_INSTALL_DATA_DIR);
#endif
    for (const std::string& dir : candidates)
        if (isDirectory(dir))
            return withSlash(dir);
    // Nothing found: keep the program's own directory so lookups fail cleanly.
    return exeDir.empty() ? std::string("./") : exeDir;
}

void FileUtils::addSearchPath(const std::string& path, bool front)
{
    std::string full = withSlash(!path.empty() && path[0] == '/' ? path : _resourceRoot + path);
    auto listed = std::find(_searchPaths.begin(), _searchPaths.end(), full);
    if (listed != _searchPaths.end()) {
        if (!front)
            return;
        _searchPaths.erase(listed); // moved to the front below
    }
    if (front)
        _searchPaths.insert(_searchPaths.begin(), full);
    else
        _searchPaths.push_back(full);
    std::lock_guard<std::mutex> lock(_foundMutex);
    _found.clear();
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const
{
    if (filename.empty())
        return "";
    if (filename[0] == '/')
        return filename;
    {
        std::lock_guard<std::mutex> lock(_foundMutex);
        auto found = _found.find(filename);
        if (found != _found.end())
            return found->second;
    }
    for (const std::string& dir : _searchPaths) {
        std::string candidate = dir + filename;
        if (isRegularFile(candidate)) {
            std::lock_guard<std::mutex> lock(_foundMutex);
            _found.emplace(filename, candidate);
            return candidate;
        }
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& filename) const
{
    std::string full = fullPathForFilename(filename);
    return !full.empty() && isRegularFile(full);
}

std::string FileUtils::getStringFromFile(const std::string& filename) const
{
    std::vector<unsigned char> data = getDataFromFile(filename);
    return std::string(data.begin(), data.end());
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& filename) const
{
    std::vector<unsigned char> data;
    std::string full = fullPathForFilename(filename);
    if (!full.empty())
        readInto(full, data);
    return data;
}

FileUtils::ReadResult FileUtils::readRegularFile(const std::string& fullPath, std::string& data, size_t maxSize) const
{
    return readInto(fullPath, data, maxSize);
}

std::string FileUtils::moveAside(const std::string& fullPath) const
{
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string backup = fullPath + ".damaged-" + stamp;
    struct stat st;
    for (int i = 1; ::lstat(backup.c_str(), &st) == 0; ++i)
        backup = fullPath + ".damaged-" + stamp + "-" + std::to_string(i);
    return ::rename(fullPath.c_str(), backup.c_str()) == 0 ? backup : std::string();
}

unsigned char* FileUtils::getFileDataFromZip(const std::string& zipFilePath, const std::string& memberName,
                                             ssize_t* size, const std::string& password, size_t maxSize) const
{
    if (size)
        *size = 0;
    if (zipFilePath.empty() || memberName.empty())
        return nullptr;
    const zip_uint64_t limit = std::min<zip_uint64_t>(maxSize, kMaxZipMemberSize);
    struct stat archiveInfo;
    if (::stat(zipFilePath.c_str(), &archiveInfo) != 0 || !S_ISREG(archiveInfo.st_mode)
        || static_cast<zip_uint64_t>(archiveInfo.st_size) > limit)
        return nullptr;

    int err = 0;
    zip_t* archive = zip_open(zipFilePath.c_str(), ZIP_RDONLY, &err);
    if (!archive)
        return nullptr;

    unsigned char* buffer = nullptr;
    zip_uint64_t total = 0;
    bool ok = false;
    zip_int64_t index = zip_name_locate(archive, memberName.c_str(), 0);
    zip_stat_t st;
    zip_stat_init(&st);
    // A password stands for a protected member: a plain one in its place
    // was not written by us, and is not read.
    auto protectedAsAsked = [&] {
        return password.empty() || ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE);
    };
    if (index >= 0 && zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &st) == 0
        && (st.valid & ZIP_STAT_SIZE) && st.size <= limit && protectedAsAsked()) {
        zip_file_t* member = password.empty()
            ? zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0)
            : zip_fopen_index_encrypted(archive, static_cast<zip_uint64_t>(index), 0, password.c_str());
        if (member) {
            // One spare byte so an empty member still gets a buffer of its own.
            buffer = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(st.size) + 1));
            if (buffer) {
                ok = true;
                while (total < st.size) {
                    zip_int64_t n = zip_fread(member, buffer + total, st.size - total);
                    if (n <= 0) {
                        ok = false;
                        break;
                    }
                    total += static_cast<zip_uint64_t>(n);
                }
                // Reading to the end lets libzip check the CRC: a wrong
                // password that slipped past the header check fails here.
                unsigned char probe;
                if (ok && zip_fread(member, &probe, 1) != 0)
                    ok = false;
            }
            if (zip_fclose(member) != 0)
                ok = false;
        }
    }
    zip_discard(archive);

    if (!ok) {
        std::free(buffer);
        return nullptr;
    }
    if (size)
        *size = static_cast<ssize_t>(total);
    return buffer;
}

std::string FileUtils::getWritablePath() const
{
    std::string dir = findWritablePath();
    if (!dir.empty() && _cleanedDirectories.insert(dir).second)
        removeStaleTemporaries(dir);
    return dir;
}

std::string FileUtils::findWritablePath() const
{
    std::string dir;
    const char* env = std::getenv("TESSIVAR_WRITABLE_PATH");
    bool chosen = env && env[0];
    if (chosen) {
        dir = withSlash(env);
    } else {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        // Relative values are invalid by the XDG rules and are ignored.
        if (xdg && xdg[0] == '/')
            dir = withSlash(xdg) + "tessivar/";
        else if (std::string home = homeDirectory(); !home.empty())
            dir = withSlash(home) + ".local/share/tessivar/";
    }
    static std::string reported;
    bool made = !dir.empty() && makeDirectories(dir);
    int makeError = errno;
    if (!made && !chosen) {
        // No home, or one we can't write to: a relative path would land in
        // whatever directory the game was started from.
        std::string why = dir.empty() ? "no home directory" : "can't create " + dir + ": " + std::strerror(makeError);
        // Made once: a fresh one on every call would scatter the files.
        if (_privateDirectory.empty() || !isPrivateDirectory(_privateDirectory))
            _privateDirectory = privateTemporaryDirectory();
        dir = _privateDirectory;
        if (reported != dir) {
            reported = dir;
            if (dir.empty())
                log("The player's files can't be kept anywhere (%s)", why.c_str());
            else
                log("The player's files are kept in %s (%s)", dir.c_str(), why.c_str());
        }
    } else if (!made && reported != dir) {
        reported = dir;
        log("Can't create the writable directory %s: %s", dir.c_str(), std::strerror(makeError));
    }
    return dir;
}

bool FileUtils::isTemporaryWritablePath(const std::string& dir) const
{
    return !dir.empty() && !_privateDirectory.empty() && withSlash(dir) == _privateDirectory;
}

// One whose process still runs (another instance of the game, or a
// recycled pid) is left alone.
void FileUtils::removeStaleTemporaries(const std::string& directory) const
{
    std::string dir = withSlash(directory);
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return;
    while (dirent* entry = ::readdir(d)) {
        std::string name = entry->d_name;
        long pid = temporaryOwner(name);
        if (pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            ::unlink((dir + name).c_str());
    }
    ::closedir(d);
}

bool FileUtils::writeFileAtomically(const std::string& fullPath, const std::string& data) const
{
    // The name is predictable, so whatever stands there (a leftover of an
    // earlier process with our pid, or a link planted to redirect the write)
    // goes first, and only a file this call creates is written.
    std::string temporary = fullPath + ".tmp." + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = true;
    for (size_t done = 0; ok && done < data.size();) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? static_cast<size_t>(n) : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), fullPath.c_str()) != 0) {
        int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        return false;
    }
    // The rename itself must reach the disk too.
    size_t slash = fullPath.rfind('/');
    std::string directory = slash == std::string::npos ? "." : fullPath.substr(0, slash + 1);
    int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

} // namespace cocos2d
