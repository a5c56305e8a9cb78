#pragma once

#include <string>

namespace platform {

// The file in the save folder whose lock marks the copy of the game using it.
extern const char* const kSaveFolderLockName; // "tessivar.lock"

enum class SaveFolderLock {
    Held,          // this process holds it until it ends
    HeldElsewhere, // another running copy holds it
    Unavailable,   // no lock can be had here (no folder, or one without locks)
    NotWritable,   // the folder can't be written (read-only, not ours, missing)
};

// Lets one running copy of the game use a save folder at a time: an flock
// on the lock file in the directory, made when missing. Something else at
// the lock file's path (a directory, a FIFO, a link) is kept aside under a
// ".damaged-<time>" name and a fresh file locked, so nothing planted there
// lets a second copy in. The descriptor is closed when the program
// replaces itself, so the restart after a display change takes the lock
// again instead of meeting its own; programs the game starts never inherit
// it. Asking again for the folder already held gives Held; asking for
// another lets the first go.
SaveFolderLock lockSaveFolder(const std::string& directory);

} // namespace platform
