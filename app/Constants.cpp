#include "app/Constants.h"

namespace {

std::string& lastLevelName()
{
    static std::string name = "(none)";
    return name;
}

std::function<void(const std::string&)>& lastLevelNameObserver()
{
    static std::function<void(const std::string&)> observer;
    return observer;
}

} // namespace

const ScriptScoreCategory scriptScoreCategories[3] = {
    {"WAVE_END", scoreWaveEnd},
    {"POINTS_SPECIAL_ZONE_FINISH", scoreSpecialZoneFinish},
    {nullptr, ""},
};

const std::string& getLastLevelName()
{
    return lastLevelName();
}

void setLastLevelName(const std::string& title)
{
    lastLevelName() = title;
    if (lastLevelNameObserver())
        lastLevelNameObserver()(title);
}

void setLastLevelNameObserver(std::function<void(const std::string&)> observer)
{
    lastLevelNameObserver() = std::move(observer);
}

std::string buildCrashComment()
{
    return std::string("Version: ") + buildVersion + " (" + buildDate + "), Last level = " + getLastLevelName();
}
