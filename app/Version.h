#pragma once

// Version bookkeeping and save migration. At every launch, before anything
// is loaded, the build's version is compared with the one stored by the
// last run; when they differ the delegate migrates the player's progress
// from the older layout, and only then is the new version recorded.

#include <cstdint>
#include <functional>
#include <string>

struct Version {
    int32_t major = 0;
    int32_t minor = 0;
    int32_t patch = 0;
    std::string tag; // at most 63 characters; never compared
};

std::string getBuildVersion();

// "1.2.0-beta" gives 1, 2, 0 and the tag "beta"; the tag may follow any of
// the separators "-. :;_~". Fields that don't scan stay 0, so an empty or
// unreadable text is 0.0.0.
Version parseVersion(const std::string& text);

// True when a comes before b, comparing major, then minor, then patch.
bool isOlderVersion(const Version& a, const Version& b);

// (previous version text, current version text)
using VersionChangeHandler = std::function<void(std::string, std::string)>;

// On the first run records the build's version, then tells the handler
// (previous ""). On a later run whose stored version differs, tells the
// handler first and records the change afterwards, so a migration cut short
// runs again at the next launch. The same version does nothing.
void checkVersion(const VersionChangeHandler& handler);

// Repairs and converts the progress that the build of `previous` left
// behind. Each step runs only for saves older than its version; a save
// from a newer build (a downgrade) or of an unreadable version is left
// alone. `current` is not needed.
void migrateSaveData(const Version& previous, const Version& current);
