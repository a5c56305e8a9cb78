#pragma once

#include <functional>
#include <string>

// Every setting and every piece of progress (best scores aside) lives in the
// engine's key/value store, with both keys and values enciphered: a reader
// of the store's file sees neither which settings exist nor their values.
// Values are kept as text; each getter falls back to the caller's default
// when the key is absent or its stored value is unreadable.
namespace SettingsStore {

// The stored form of a text: XXTEA with the store key, then Base64. Empty
// stays empty. Deterministic, so an enciphered key can be looked up.
std::string encode(const std::string& plain);
// The plain text of a stored text, up to its first zero byte; empty when
// the text is empty or does not decipher.
std::string decode(const std::string& stored);

bool getBool(const char* key, const bool& defaultValue);
int getInt(const char* key, const int& defaultValue);
// A string reads back as its first white-space-delimited word.
std::string getString(const char* key, const std::string& defaultValue);

// Each setter stores the value at once and tells whether it reached the
// disk. A value whose write failed is still kept for this run, and the next
// write of any setting tries to save it again.
bool setBool(const char* key, bool value);
bool setInt(const char* key, int value);
bool setString(const char* key, const std::string& value);

// Told once, the first time the player's progress can't be written (a
// setting or a best score), with the folder it should have gone to ("" when
// there is none). The screens set it at start-up; a failure before that is
// told as soon as it is set. Each handler set is told at most once; setting
// none forgets a failure nobody was told of.
using WriteFailureHandler = std::function<void(const std::string& folder)>;
void setWriteFailureHandler(WriteFailureHandler handler);
// For whatever failed to write progress.
void reportWriteFailure(const std::string& folder);

// Something that befell the player's files which the player must hear of
// on screen, beside the line on the terminal.
struct Notice {
    enum class Kind {
        // No folder could be made in the home: progress is kept in the
        // temporary folder `path`, which a reboot empties. Told once per
        // such folder: the store in it remembers that the player was told.
        TemporaryFolder,
        // The settings file was damaged and kept aside as `path`; with
        // `valuesKept`, the settings that still read were kept.
        SettingsKeptAside,
        // A best score's file was damaged and kept aside as `path`.
        RecordKeptAside,
    };
    Kind kind;
    std::string path;
    bool valuesKept = false;
};
// Told of each notice in turn. Notices before a handler is set wait for
// it; setting none forgets them. The store tells what its opening found
// the first time it is used.
using NoticeHandler = std::function<void(const Notice& notice)>;
void setNoticeHandler(NoticeHandler handler);
void reportNotice(const Notice& notice);
// The player has read the notice: a temporary folder is not told again
// while it lasts.
void acknowledgeNotice(const Notice& notice);

} // namespace SettingsStore
