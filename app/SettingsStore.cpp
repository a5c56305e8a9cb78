#include "app/SettingsStore.h"

#include <cstdlib>
#include <deque>
#include <optional>
#include <sstream>
#include <utility>

#include "Crypto.h"
#include "FileUtils.h"
#include "UserDefault.h"

namespace SettingsStore {

namespace {

const unsigned char kStoreKey[] = {'0', 'x', 'B', '7'};
constexpr cocos2d::xxtea_long kStoreKeyLength = 4;

// The plain text of a stored text, or nothing when it is not Base64 or does
// not decipher with the store key (an edited or foreign store).
std::optional<std::string> tryDecode(const std::string& stored)
{
    if (stored.empty())
        return std::string();
    unsigned char* cipher = nullptr;
    int cipherLength = cocos2d::base64Decode(reinterpret_cast<const unsigned char*>(stored.data()),
                                             static_cast<unsigned int>(stored.size()), &cipher);
    if (!cipher || cipherLength <= 0) {
        std::free(cipher);
        return std::nullopt;
    }
    cocos2d::xxtea_long plainLength = 0;
    unsigned char* plain = cocos2d::xxtea_decrypt(cipher, static_cast<cocos2d::xxtea_long>(cipherLength), kStoreKey,
                                                  kStoreKeyLength, &plainLength);
    std::free(cipher);
    if (!plain)
        return std::nullopt;
    std::string text(reinterpret_cast<const char*>(plain), plainLength);
    std::free(plain);
    return text.substr(0, text.find('\0'));
}

// Set once the player has read that their progress is kept in the
// temporary folder; the store lives there, so a reboot forgets it too.
const char* const kTemporaryFolderToldKey = "temporary_folder_told";

std::string folderOf(const std::string& path)
{
    return path.substr(0, path.rfind('/') + 1);
}

// The engine's store; what its opening found is told the first time.
cocos2d::UserDefault* store()
{
    cocos2d::UserDefault* opened = cocos2d::UserDefault::getInstance();
    if (std::optional<cocos2d::UserDefault::Opening> opening = opened->takeOpening()) {
        if (!opening->keptAside.empty())
            reportNotice({Notice::Kind::SettingsKeptAside, opening->keptAside, opening->valuesKept});
        const std::string folder = folderOf(opened->getFilePath());
        if (cocos2d::FileUtils::getInstance()->isTemporaryWritablePath(folder) &&
            !getBool(kTemporaryFolderToldKey, false))
            reportNotice({Notice::Kind::TemporaryFolder, folder});
    }
    return opened;
}

// The stored value of a key, deciphered, with the default's own text when
// the key is absent; nothing when the stored value is unreadable.
std::optional<std::string> readPlain(const char* key, const std::string& defaultText)
{
    std::string stored = store()->getStringForKey(encode(key ? key : "").c_str(), encode(defaultText));
    return tryDecode(stored);
}

bool writePlain(const char* key, const std::string& text)
{
    cocos2d::UserDefault* opened = store();
    if (opened->setStringForKey(encode(key ? key : "").c_str(), encode(text)))
        return true;
    reportWriteFailure(folderOf(opened->getFilePath()));
    return false;
}

struct WriteFailureNotice {
    WriteFailureHandler handler;
    bool told = false;
    std::optional<std::string> pending; // a failure nobody was there to hear
};

WriteFailureNotice& writeFailureNotice()
{
    static WriteFailureNotice notice;
    return notice;
}

constexpr size_t kMostWaitingNotices = 64;

struct Notices {
    NoticeHandler handler;
    std::deque<Notice> waiting; // told when a handler is set
};

Notices& notices()
{
    static Notices all;
    return all;
}

// Reads a value of type T the way a stream extracts it; nothing when the
// text does not hold one.
template <typename T>
std::optional<T> parse(const std::string& text)
{
    std::istringstream in(text);
    T value{};
    if (!(in >> value))
        return std::nullopt;
    return value;
}

template <typename T>
std::string toText(const T& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

template <typename T>
T get(const char* key, const T& defaultValue)
{
    std::optional<std::string> plain = readPlain(key, toText(defaultValue));
    if (!plain)
        return defaultValue;
    std::optional<T> value = parse<T>(*plain);
    return value ? *value : defaultValue;
}

} // namespace

std::string encode(const std::string& plain)
{
    if (plain.empty())
        return std::string();
    cocos2d::xxtea_long cipherLength = 0;
    unsigned char* cipher =
        cocos2d::xxtea_encrypt(reinterpret_cast<const unsigned char*>(plain.data()),
                               static_cast<cocos2d::xxtea_long>(plain.size()), kStoreKey, kStoreKeyLength, &cipherLength);
    if (!cipher)
        return std::string();
    char* text = nullptr;
    cocos2d::base64Encode(cipher, cipherLength, &text);
    std::free(cipher);
    std::string result = text ? text : "";
    std::free(text);
    return result;
}

std::string decode(const std::string& stored)
{
    return tryDecode(stored).value_or(std::string());
}

bool getBool(const char* key, const bool& defaultValue)
{
    return get<bool>(key, defaultValue);
}

int getInt(const char* key, const int& defaultValue)
{
    return get<int>(key, defaultValue);
}

std::string getString(const char* key, const std::string& defaultValue)
{
    std::optional<std::string> plain = readPlain(key, defaultValue);
    if (!plain)
        return defaultValue;
    // An empty or blank text is the empty string, not a missing value.
    return parse<std::string>(*plain).value_or(std::string());
}

bool setBool(const char* key, bool value)
{
    return writePlain(key, value ? "1" : "0");
}

bool setInt(const char* key, int value)
{
    return writePlain(key, toText(value));
}

bool setString(const char* key, const std::string& value)
{
    return writePlain(key, value);
}

void setWriteFailureHandler(WriteFailureHandler handler)
{
    WriteFailureNotice& notice = writeFailureNotice();
    notice.handler = std::move(handler);
    notice.told = false;
    if (!notice.handler)
        notice.pending.reset();
    if (notice.handler && notice.pending) {
        std::string folder = *notice.pending;
        notice.pending.reset();
        reportWriteFailure(folder);
    }
}

void reportWriteFailure(const std::string& folder)
{
    WriteFailureNotice& notice = writeFailureNotice();
    if (notice.told)
        return;
    if (!notice.handler) {
        if (!notice.pending)
            notice.pending = folder;
        return;
    }
    notice.told = true;
    notice.pending.reset();
    notice.handler(folder);
}

void setNoticeHandler(NoticeHandler handler)
{
    Notices& all = notices();
    all.handler = std::move(handler);
    if (!all.handler) {
        all.waiting.clear();
        return;
    }
    // The handler may report more, or set another handler, as it hears.
    while (all.handler && !all.waiting.empty()) {
        Notice first = std::move(all.waiting.front());
        all.waiting.pop_front();
        NoticeHandler hear = all.handler;
        hear(first);
    }
}

void reportNotice(const Notice& notice)
{
    Notices& all = notices();
    if (!all.handler) {
        // A profile with every file damaged tells of them all; past that,
        // a start that never shows a menu keeps no more.
        if (all.waiting.size() < kMostWaitingNotices)
            all.waiting.push_back(notice);
        return;
    }
    NoticeHandler hear = all.handler;
    hear(notice);
}

void acknowledgeNotice(const Notice& notice)
{
    if (notice.kind == Notice::Kind::TemporaryFolder)
        setBool(kTemporaryFolderToldKey, true);
}

} // namespace SettingsStore
