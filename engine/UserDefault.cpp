#include "UserDefault.h"

#include "FileUtils.h"
#include "Log.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cocos2d {

namespace {

UserDefault* s_instance = nullptr;

const char kHeader[] = "# Tessivar settings: one key=value per line; \\\\, \\=, \\n and \\xHH are escapes\n";

void escapeInto(std::string& out, const std::string& text, bool isKey)
{
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\' || c == '=')
            (out += '\\') += static_cast<char>(c);
        else if (c == '\n')
            out += "\\n";
        else if (c < 0x20 || c == 0x7f || (isKey && i == 0 && c == '#')) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else
            out += static_cast<char>(c);
    }
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads one escaped field up to an unescaped stop character (or the end).
// Returns false on a broken escape or a raw control character.
bool unescapeField(const std::string& line, size_t& pos, char stop, std::string& out)
{
    while (pos < line.size() && line[pos] != stop) {
        char c = line[pos++];
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos >= line.size())
            return false;
        char e = line[pos++];
        if (e == '\\' || e == '=')
            out += e;
        else if (e == 'n')
            out += '\n';
        else if (e == 'x' && pos + 1 < line.size() && hexDigit(line[pos]) >= 0 && hexDigit(line[pos + 1]) >= 0) {
            out += static_cast<char>(hexDigit(line[pos]) * 16 + hexDigit(line[pos + 1]));
            pos += 2;
        } else
            return false;
    }
    return true;
}

bool parseStore(const std::string& text, std::map<std::string, std::string>& values)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        std::string key, value;
        size_t pos = 0;
        if (!unescapeField(line, pos, '=', key) || pos >= line.size())
            return false; // no separator
        ++pos;
        if (!unescapeField(line, pos, '\0', value))
            return false;
        values[key] = value;
    }
    return true;
}

std::string directoryOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// A writer killed before its rename leaves "<store>.tmp.<pid>" behind; such
// files of processes that are gone are removed.
void removeStaleTemporaries(const std::string& path)
{
    std::string dir = directoryOf(path);
    std::string prefix = path.substr(dir.size()) + ".tmp.";
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return;
    while (dirent* entry = ::readdir(d)) {
        std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            ::unlink((dir + name).c_str());
    }
    ::closedir(d);
}

} // namespace

UserDefault* UserDefault::getInstance()
{
    if (!s_instance)
        s_instance = new UserDefault();
    return s_instance;
}

void UserDefault::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

UserDefault::UserDefault()
    : _path(FileUtils::getInstance()->getWritablePath() + kFileName)
{
    load();
}

void UserDefault::load()
{
    removeStaleTemporaries(_path);
    int fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            moveAside(std::strerror(errno));
        return;
    }
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        text.append(buf, static_cast<size_t>(n));
    }
    bool readFailed = n < 0;
    ::close(fd);

    std::map<std::string, std::string> values;
    if (readFailed || !parseStore(text, values)) {
        moveAside(readFailed ? "unreadable" : "damaged");
        return;
    }
    _values.swap(values);
}

// Keeps a store we can't use under a backup name, so the player's data is
// never deleted, and lets the game start with an empty one.
void UserDefault::moveAside(const char* why) const
{
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string backup = _path + ".damaged-" + stamp;
    struct stat st;
    for (int i = 1; ::lstat(backup.c_str(), &st) == 0; ++i)
        backup = _path + ".damaged-" + stamp + "-" + std::to_string(i);
    if (::rename(_path.c_str(), backup.c_str()) == 0)
        log("The settings file was %s; kept it as %s and started afresh", why, backup.c_str());
    else
        log("The settings file was %s and can't be moved aside: %s", why, std::strerror(errno));
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue)
{
    if (!key)
        return defaultValue;
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

void UserDefault::setStringForKey(const char* key, const std::string& value)
{
    if (!key)
        return;
    auto it = _values.find(key);
    if (it != _values.end() && it->second == value)
        return; // already on disk
    _values[key] = value;
    if (!save())
        log("Can't write the settings file %s: %s", _path.c_str(), std::strerror(errno));
}

// Writes the whole store beside the old file, syncs it and renames it over.
bool UserDefault::save() const
{
    std::string text = kHeader;
    for (const auto& entry : _values) {
        escapeInto(text, entry.first, true);
        text += '=';
        escapeInto(text, entry.second, false);
        text += '\n';
    }

    return FileUtils::getInstance()->writeFileAtomically(_path, text);
}

} // namespace cocos2d
