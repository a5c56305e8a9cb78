#include "app/Version.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <tuple>

#include "app/Constants.h"
#include "app/SettingsStore.h"
#include "resources/Levels.h"

namespace {

const char* const kCurrentVersionKey = "current_version";
const char* const kPreviousVersionKey = "previous_version";

} // namespace

std::string getBuildVersion()
{
    return buildVersion;
}

Version parseVersion(const std::string& text)
{
    // Reads "%d.%d.%d%*[-. :;_~]%63s" field by field, stopping at the first
    // mismatch; numbers too large for an int are clamped rather than left
    // to the C library.
    Version version;
    size_t pos = 0;
    auto skipSpace = [&] {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
            ++pos;
    };
    auto readInt = [&](int32_t& out) {
        skipSpace();
        size_t start = pos;
        bool negative = false;
        if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
            negative = text[pos++] == '-';
        int64_t value = 0;
        size_t digits = 0;
        for (; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos, ++digits)
            value = std::min<int64_t>(value * 10 + (text[pos] - '0'), int64_t(INT32_MAX) + 1);
        if (digits == 0) {
            pos = start;
            return false;
        }
        value = negative ? -value : value;
        out = static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
        return true;
    };
    auto literal = [&](char c) {
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    };
    if (!readInt(version.major) || !literal('.') || !readInt(version.minor) || !literal('.') ||
        !readInt(version.patch))
        return version;
    size_t separators = 0;
    while (pos < text.size() && std::strchr("-. :;_~", text[pos]) && text[pos] != '\0') {
        ++pos;
        ++separators;
    }
    if (separators == 0)
        return version;
    skipSpace();
    size_t start = pos;
    while (pos < text.size() && pos - start < 63 && !std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    version.tag = text.substr(start, pos - start);
    return version;
}

bool isOlderVersion(const Version& a, const Version& b)
{
    return std::tie(a.major, a.minor, a.patch) < std::tie(b.major, b.minor, b.patch);
}

void checkVersion(const VersionChangeHandler& handler)
{
    std::string current = getBuildVersion();
    if (SettingsStore::getString(kCurrentVersionKey, "").empty()) {
        // First run: nothing to migrate from.
        SettingsStore::setString(kCurrentVersionKey, current);
        if (handler)
            handler("", current);
        return;
    }
    if (SettingsStore::getString(kCurrentVersionKey, unknownVersionText) == current)
        return;
    std::string previous = SettingsStore::getString(kCurrentVersionKey, unknownVersionText);
    if (handler)
        handler(previous, current);
    SettingsStore::setString(kPreviousVersionKey, previous);
    SettingsStore::setString(kCurrentVersionKey, current);
}

void migrateSaveData(const Version& previous, const Version& current)
{
    // The first run (no previous version) and unreadable versions read as
    // 0.0.0: nothing to convert.
    if (isOlderVersion(previous, parseVersion("1.0.0")))
        return;

    // Saves from before 1.1.0: the tutorial counts as done, every Solumeri
    // level but the last is open, and the balance becomes 400 plasma.
    if (isOlderVersion(previous, parseVersion("1.1.0"))) {
        for (Level* level : WORLD_TUTORIAL.getLevels())
            level->markCompleted();
        std::vector<Level*> survival = WORLD_SOLUMERI.getLevels();
        for (size_t i = 0; i + 1 < survival.size(); ++i)
            SettingsStore::setBool(survival[i]->getStorageKey().c_str(), true);
        SettingsStore::setInt(plasmaCountKey, 400);
    }

    // Saves from before 1.1.3: each Hizuraku level whose predecessor is
    // completed (and the first one) gets the predecessor credit it lacks.
    if (isOlderVersion(previous, parseVersion("1.1.3"))) {
        bool previousCompleted = true;
        for (Level* level : WORLD_HIZURAKU.getLevels()) {
            if (previousCompleted && !level->arePredecessorsCompleted())
                level->addCompletedPredecessor();
            previousCompleted = level->isCompleted();
        }
    }
}
