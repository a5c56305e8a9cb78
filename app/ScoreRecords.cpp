#include "app/ScoreRecords.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "FileUtils.h"
#include "Log.h"
#include "app/SettingsStore.h"

namespace {

constexpr int kByteShift = 3;

std::map<std::string, std::unique_ptr<ScoreRecord>>& registry()
{
    static std::map<std::string, std::unique_ptr<ScoreRecord>> records;
    return records;
}

std::string shifted(std::string text, int by)
{
    for (char& c : text)
        c = static_cast<char>(static_cast<unsigned char>(c) + by);
    return text;
}

// The lenient decimal reading of atoi/atol: leading blanks, an optional
// sign, the leading digits; 0 when there are none. Saturates instead of
// overflowing.
int64_t leadingNumber(const std::string& word)
{
    size_t i = 0;
    while (i < word.size() && std::isspace(static_cast<unsigned char>(word[i])))
        ++i;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-'))
        negative = word[i++] == '-';
    int64_t number = 0;
    for (; i < word.size() && std::isdigit(static_cast<unsigned char>(word[i])); ++i) {
        number = number * 10 + (word[i] - '0');
        if (number > INT32_MAX)
            number = int64_t(INT32_MAX) + 1; // past the range either way
    }
    return negative ? -number : number;
}

int32_t toInt32(int64_t number)
{
    if (number > INT32_MAX)
        return INT32_MAX;
    if (number < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(number);
}

} // namespace

std::string rotateKeyName(std::string key)
{
    for (char& c : key) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte > 127 || !std::isalpha(byte))
            continue;
        int i = std::tolower(byte) - 'a';
        c = static_cast<char>(i < 14 ? byte + 13 : byte - 13);
    }
    return key;
}

std::string ScoreRecord::filePath() const
{
    std::string directory = cocos2d::FileUtils::getInstance()->getWritablePath();
    if (directory.empty())
        return std::string();
    if (directory.back() != '/')
        directory += '/';
    return directory + "status_" + rotateKeyName(name);
}

bool ScoreRecord::save() const
{
    if (unreadable)
        return false; // never written over a best score we could not read
    std::string path = filePath();
    std::ostringstream text;
    text << value % 15 << ' ' << value;
    // Replaced whole, so a crash never leaves a torn record.
    if (!path.empty() && cocos2d::FileUtils::getInstance()->writeFileAtomically(path, shifted(text.str(), kByteShift)))
        return true;
    cocos2d::log("Can't write the best score %s: %s", path.empty() ? name.c_str() : path.c_str(),
                 path.empty() ? "no folder to keep it in" : std::strerror(errno));
    SettingsStore::reportWriteFailure(path.substr(0, path.rfind('/') + 1));
    return false;
}

// Keeps what could not be used as a record under a backup name before the
// record is written afresh from memory. False when it can't be moved: it
// then stays as it is, and the record is not written over it.
bool ScoreRecord::keepAside(const std::string& path, const char* why)
{
    std::string backup = cocos2d::FileUtils::getInstance()->moveAside(path);
    if (backup.empty()) {
        cocos2d::log("The best score %s was %s and can't be moved aside: %s; it is left as it is", path.c_str(), why,
                     std::strerror(errno));
        unreadable = true;
        return false;
    }
    cocos2d::log("The best score %s was %s; kept it as %s", path.c_str(), why, backup.c_str());
    SettingsStore::reportNotice({SettingsStore::Notice::Kind::RecordKeptAside, backup});
    return true;
}

// Writes the value in memory, remembering whether it reached the file.
void ScoreRecord::rewrite()
{
    unsaved = !save();
}

void ScoreRecord::load()
{
    loaded = true;
    std::string content;
    std::string path = filePath();
    bool damaged = false; // something stands there that is no record
    if (!path.empty()) {
        switch (cocos2d::FileUtils::getInstance()->readRegularFile(path, content)) {
        case cocos2d::FileUtils::ReadResult::Read:
            break;
        case cocos2d::FileUtils::ReadResult::Missing:
            break; // no record yet
        case cocos2d::FileUtils::ReadResult::NotAFile:
            // A FIFO, a directory or a device holds no score: kept aside, and
            // the record starts afresh in a file of its own.
            unreadable = false;
            if (keepAside(path, "not a file"))
                rewrite();
            return;
        case cocos2d::FileUtils::ReadResult::TooLarge:
            content.clear();
            damaged = true;
            break;
        case cocos2d::FileUtils::ReadResult::Failed:
            // It exists but can't be read now (permissions, an I/O error, too
            // many open files): the stored best is left alone, and nothing is
            // written over it until a later read succeeds.
            cocos2d::log("Can't read the best score %s: %s; it is left as it is", path.c_str(), std::strerror(errno));
            unreadable = true;
            return;
        }
        unreadable = false;
    }

    std::string line = shifted(content.substr(0, content.find('\n')), -kByteShift);
    std::istringstream words(line);
    std::vector<std::string> parts{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
    if (parts.size() == 2 && !damaged) {
        int64_t check = leadingNumber(parts[0]);
        int32_t number = toInt32(leadingNumber(parts[1]));
        if (number % 15 == check) {
            // A best of this session that could not be written yet still
            // stands over a lower one on disk.
            if (unsaved && number < value)
                rewrite();
            else
                value = number, unsaved = false;
            return;
        }
    }
    // Missing, empty or not a record: the file gets what memory holds, and
    // anything that stood there is kept aside first.
    if (!content.empty() || damaged) {
        if (!keepAside(path, damaged ? "far larger than any the game writes" : "damaged"))
            return;
    }
    rewrite();
}

namespace ScoreRecords {

void ensureLoaded(bool force, std::string key)
{
    auto& records = registry();
    auto found = records.find(key);
    if (found == records.end()) {
        auto record = std::make_unique<ScoreRecord>();
        record->name = key;
        found = records.emplace(key, std::move(record)).first;
    }
    ScoreRecord& record = *found->second;
    // A file that could not be read is tried again at the next look.
    if (!record.loaded || force || record.unreadable)
        record.load();
}

int32_t get(std::string key)
{
    auto& records = registry();
    auto found = records.find(key);
    return found == records.end() ? 0 : found->second->value;
}

bool submitIfHigher(int32_t value, std::string key)
{
    auto& records = registry();
    auto found = records.find(key);
    if (found == records.end())
        return false;
    ScoreRecord& record = *found->second;
    // A file that could not be read is tried again before anything is
    // compared with it or written over it.
    if (record.unreadable)
        record.load();
    if (!(record.value < value))
        return false;
    // A new best is a new best whether or not it reached the file: the
    // session keeps it, and a failed write is told once on its own.
    record.value = value;
    record.rewrite();
    return true;
}

void forgetAll() { registry().clear(); }

} // namespace ScoreRecords
