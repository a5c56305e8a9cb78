#include "UserDefault.h"

#include "FileUtils.h"
#include "Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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

// Reads every line that decodes into values; the numbers (from 1) of those
// that don't go to badLines.
void parseStore(const std::string& text, std::map<std::string, std::string>& values, std::vector<size_t>& badLines)
{
    size_t start = 0;
    for (size_t number = 1; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const size_t next = end + 1;
        // A line ending in CRLF (an editor or a sync tool rewrote the file)
        // is the same line; a carriage return anywhere else is still a raw
        // control character that costs its line.
        if (end < text.size() && end > start && text[end - 1] == '\r')
            --end;
        std::string line = text.substr(start, end - start);
        start = next;
        if (line.empty() || line[0] == '#')
            continue;
        std::string key, value;
        size_t pos = 0;
        // A broken escape, a raw control character or no separator.
        if (!unescapeField(line, pos, '=', key) || pos >= line.size() || !unescapeField(line, ++pos, '\0', value)) {
            badLines.push_back(number);
            continue;
        }
        values[key] = value;
    }
}

// A system error as a reason inside a sentence: "No such file or directory"
// reads "no such file or directory" (a leading acronym stays as it is).
std::string reasonOf(int error)
{
    std::string reason = std::strerror(error);
    if (reason.size() > 1 && reason[0] >= 'A' && reason[0] <= 'Z' && reason[1] >= 'a' && reason[1] <= 'z')
        reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
    return reason;
}

// Which lines, in words that can't be taken for a count: "line 5",
// "lines 3, 7 and 12", or for many, how many and the first few of them:
// "40 lines, among them lines 1, 2, ... and 10".
std::string listLines(const std::vector<size_t>& lines)
{
    constexpr size_t shown = 10;
    const size_t listed = std::min(lines.size(), shown);
    std::string list = listed == 1 ? "line " : "lines ";
    for (size_t i = 0; i < listed; ++i)
        list += (i == 0 ? "" : i + 1 == listed ? " and " : ", ") + std::to_string(lines[i]);
    if (lines.size() > shown)
        list = std::to_string(lines.size()) + " lines, among them " + list;
    return list;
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
{
    // No writable directory at all: the store lives in memory only, rather
    // than in whatever directory the game was started from.
    std::string dir = FileUtils::getInstance()->getWritablePath();
    if (!dir.empty())
        _path = dir + kFileName;
    load();
}

void UserDefault::load()
{
    if (_path.empty())
        return;
    // Each launch opens the store once: the leftovers of a writer killed in
    // an earlier one go now.
    FileUtils::getInstance()->removeStaleTemporaries(_path.substr(0, _path.rfind('/') + 1));
    std::string text;
    std::map<std::string, std::string> values;
    std::vector<size_t> badLines;
    switch (FileUtils::getInstance()->readRegularFile(_path, text)) {
    case FileUtils::ReadResult::Missing:
        return;
    case FileUtils::ReadResult::NotAFile:
        moveAside("could not be read", "not a regular file");
        return;
    case FileUtils::ReadResult::Failed:
        moveAside("could not be read", reasonOf(errno).c_str());
        return;
    case FileUtils::ReadResult::TooLarge:
        moveAside("could not be read", "far larger than any the game writes");
        return;
    case FileUtils::ReadResult::Read:
        parseStore(text, values, badLines);
        break;
    }
    _values.swap(values);
    if (badLines.empty())
        return;
    // One damaged line costs that line, not the player's progress: the rest
    // is kept, and the file as it was is kept aside.
    log("The settings file %s has lines that can't be read (%s); they are dropped", _path.c_str(),
        listLines(badLines).c_str());
    if (moveAside("could not be read in full", "damaged lines") && !_values.empty()) {
        _opening->valuesKept = true;
        commit();
    }
}

std::optional<UserDefault::Opening> UserDefault::takeOpening()
{
    std::optional<Opening> opening;
    opening.swap(_opening);
    return opening;
}

// Keeps a store we can't use under a backup name, so the player's data is
// never deleted. Whatever could be read of it stays in the store.
// `what` befell the file for the reason `why`, both read into one sentence:
// "The settings file could not be read (not a regular file); kept it as ...".
bool UserDefault::moveAside(const char* what, const char* why)
{
    std::string backup = FileUtils::getInstance()->moveAside(_path);
    if (!backup.empty() && _opening)
        _opening->keptAside = backup;
    if (!backup.empty())
        log("The settings file %s (%s); kept it as %s", what, why, backup.c_str());
    else
        log("The settings file %s (%s) and could not be moved aside (%s)", what, why, reasonOf(errno).c_str());
    return !backup.empty();
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue)
{
    if (!key)
        return defaultValue;
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

bool UserDefault::setStringForKey(const char* key, const std::string& value)
{
    if (!key)
        return false;
    auto it = _values.find(key);
    if (it != _values.end() && it->second == value && !_unsaved)
        return true; // already on disk
    _values[key] = value;
    return commit();
}

// A failed write keeps the values and leaves the store marked unsaved: any
// later write, even of the same value, tries the whole store again.
bool UserDefault::commit()
{
    _unsaved = !save();
    if (_unsaved)
        log("Can't write the settings file %s: %s", _path.empty() ? kFileName : _path.c_str(), std::strerror(errno));
    return !_unsaved;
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

    if (_path.empty()) {
        errno = ENOENT;
        return false;
    }
    return FileUtils::getInstance()->writeFileAtomically(_path, text);
}

} // namespace cocos2d
