#pragma once

#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <sys/types.h>
#include <vector>

namespace cocos2d {

// Finds and reads the game's files. Bare names are looked up through the
// search paths, which live under one resource root (the built or installed
// data tree); absolute paths are used as they stand.
class FileUtils {
public:
    static FileUtils* getInstance();
    // Drops the instance; the next getInstance starts afresh (tests use it
    // after pointing the resource root elsewhere).
    static void destroyInstance();

    // The directory relative search paths hang under, ending with '/'.
    // Taken from TESSIVAR_RESOURCE_ROOT, else the data/ folder next to the
    // program, else the build's or the installed data tree.
    const std::string& getResourceRoot() const { return _resourceRoot; }

    // A relative path is taken under the resource root. Appended at the end
    // unless front is true; a path already listed is not added twice (put in
    // front, it moves there).
    void addSearchPath(const std::string& path, bool front = false);
    // Absolute directories, each ending with '/'; the resource root first.
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }

    // The full path of an existing file, or "" when no search path has it.
    // A name found once is not looked for again until the search paths
    // change (a level's start looks up the same few pictures thousands of
    // times); a file gone meanwhile is found missing when it is read.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;

    // Whole-file reads; "" and an empty vector when the file can't be read.
    std::string getStringFromFile(const std::string& filename) const;
    std::vector<unsigned char> getDataFromFile(const std::string& filename) const;

    // One member of a zip archive, optionally protected with the traditional
    // PKWARE password. Returns a malloc'd buffer the caller frees, or null
    // with *size 0 when the archive, the member or the password is wrong.
    // With a password the member must be protected by it: a plain member
    // is refused. An archive or member larger than maxSize bytes is refused
    // before it is read.
    unsigned char* getFileDataFromZip(const std::string& zipFilePath, const std::string& memberName,
                                      ssize_t* size, const std::string& password = "",
                                      size_t maxSize = 256u * 1024u * 1024u) const;

    // What reading one of the player's files found.
    enum class ReadResult {
        Read,     // the whole file is in data
        Missing,  // nothing by that name
        NotAFile, // a FIFO, directory, device or the like: left unopened
        Failed,   // a file that exists but can't be read now (errno kept)
        TooLarge, // longer than the reader allows: left unread
    };
    // The settings and the best scores are a few kilobytes at most; a save
    // file far larger than that is not theirs and is never read into memory.
    static constexpr size_t kMaxPlayerFileSize = 1024 * 1024;
    // Reads a whole file without ever blocking: only a regular file (or a
    // link to one) is read, and it is opened non-blocking. A file longer
    // than maxSize bytes is not read.
    ReadResult readRegularFile(const std::string& fullPath, std::string& data,
                               size_t maxSize = kMaxPlayerFileSize) const;

    // Keeps a file the game can't use as "<path>.damaged-<time>", so nothing
    // of the player's is deleted. The backup's path, or "" (errno kept) when
    // it can't be moved.
    std::string moveAside(const std::string& fullPath) const;

    // Where the player's files live: TESSIVAR_WRITABLE_PATH when set, else
    // $XDG_DATA_HOME/tessivar/ or ~/.local/share/tessivar/. Without a home
    // (or when that folder can't be made) a private folder under the
    // system's temporary directory takes its place: never the current
    // directory. Created on first use, when the temporaries that killed
    // writers left in it are cleaned up; ends with '/'.
    std::string getWritablePath() const;
    // The same folder, made when missing, with nothing in it touched: the
    // start-up takes its lock before any save is read, written or cleaned.
    std::string findWritablePath() const;
    // Whether dir is the private folder under the system's temporary
    // directory that stands in for the player's own (emptied at a reboot).
    bool isTemporaryWritablePath(const std::string& dir) const;

    // Removes the "<name>.tmp.<pid>" files that writers killed before their
    // rename left in a directory (those of live processes stay).
    void removeStaleTemporaries(const std::string& directory) const;

    // Replaces the file at fullPath with data as a whole: written beside it
    // as "<path>.tmp.<pid>", synced, renamed over it, then the directory
    // synced. A crash leaves the old file or the new one, never a torn one
    // (and the temporary, which the next start removes). No link is ever
    // followed: the temporary is always a file of our own, made afresh, and
    // a link at fullPath is replaced, its target left alone.
    // False (errno kept) when any step failed; the old file then stays.
    bool writeFileAtomically(const std::string& fullPath, const std::string& data) const;

private:
    FileUtils();
    static std::string findResourceRoot();

    std::string _resourceRoot;
    std::vector<std::string> _searchPaths;
    // The names found through the search paths, and where.
    mutable std::mutex _foundMutex;
    mutable std::unordered_map<std::string, std::string> _found;
    // Writable directories already cleaned of stale temporaries.
    mutable std::set<std::string> _cleanedDirectories;
    // The private temporary folder used in place of a home, once made.
    mutable std::string _privateDirectory;
};

} // namespace cocos2d
