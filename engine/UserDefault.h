#pragma once

#include <map>
#include <string>

namespace cocos2d {

// The game's small key/value store, kept as text in the writable directory
// (one escaped "key=value" per line). Every change is written at once and
// atomically: a crash or a kill leaves either the old or the new file.
class UserDefault {
public:
    static UserDefault* getInstance();
    // Drops the instance; the next getInstance reads the file again.
    static void destroyInstance();

    // The stored text, or defaultValue when the key is absent.
    std::string getStringForKey(const char* key, const std::string& defaultValue = "");
    void setStringForKey(const char* key, const std::string& value);

    const std::string& getFilePath() const { return _path; }

    static constexpr const char* kFileName = "settings.txt";

private:
    UserDefault();
    void load();
    bool save() const;
    void moveAside(const char* why) const;

    std::string _path;
    std::map<std::string, std::string> _values;
};

} // namespace cocos2d
