#pragma once

#include <map>
#include <optional>
#include <string>

namespace cocos2d {

// The game's small key/value store, kept as text in the writable directory
// (one escaped "key=value" per line, written with LF and read with LF or
// CRLF). Every change is written at once and atomically: a crash or a kill
// leaves either the old or the new file. A file that can't be used
// (unreadable, far too large, or a FIFO, directory or device in its place)
// is moved aside and the store starts empty; one with damaged lines is
// moved aside too, and every line that still reads is kept and written
// afresh.
class UserDefault {
public:
    static UserDefault* getInstance();
    // Drops the instance; the next getInstance reads the file again.
    static void destroyInstance();

    // The stored text, or defaultValue when the key is absent.
    std::string getStringForKey(const char* key, const std::string& defaultValue = "");
    // Keeps the value and writes the store; true once it is on disk. After
    // a failed write the store stays unsaved and every later set (even of
    // the same value) writes it again.
    bool setStringForKey(const char* key, const std::string& value);

    const std::string& getFilePath() const { return _path; }

    // What opening the store found: a file it could not use, kept aside
    // under this backup name ("" when none), and whether the values that
    // still read were kept (only some lines were damaged).
    struct Opening {
        std::string keptAside;
        bool valuesKept = false;
    };
    // Handed out once per store, so that whoever tells the player does it
    // once; nothing afterwards.
    std::optional<Opening> takeOpening();

    static constexpr const char* kFileName = "settings.txt";

private:
    UserDefault();
    void load();
    bool save() const;
    bool commit();
    bool moveAside(const char* what, const char* why);

    std::string _path;
    std::map<std::string, std::string> _values;
    bool _unsaved = false; // the file lags behind _values
    std::optional<Opening> _opening{Opening()};
};

} // namespace cocos2d
