#include "steam_api.h"

#include "CrashHandler.h"
#include "FileUtils.h"

#include <cstdlib>
#include <cstring>

namespace {

// Interface versions the game's start-up asks the client for.
const char* const kClientVersion = "SteamClient017";
const char* const kControllerVersion = "SteamController003";
const char* const kKnownVersions[] = {
    "SteamUser019", "SteamFriends015", "SteamUtils008", "SteamMatchMaking009",
    "SteamMatchMakingServers002", "STEAMUSERSTATS_INTERFACE_VERSION011",
    "STEAMAPPS_INTERFACE_VERSION008", "SteamNetworking005",
    "STEAMREMOTESTORAGE_INTERFACE_VERSION013", "STEAMSCREENSHOTS_INTERFACE_VERSION002",
    "STEAMHTTP_INTERFACE_VERSION002", "STEAMUNIFIEDMESSAGES_INTERFACE_VERSION001",
    "STEAMUGC_INTERFACE_VERSION008", "STEAMAPPLIST_INTERFACE_VERSION001",
    "STEAMMUSIC_INTERFACE_VERSION001", "STEAMMUSICREMOTE_INTERFACE_VERSION001",
    "STEAMHTMLSURFACE_INTERFACE_VERSION_003", "STEAMINVENTORY_INTERFACE_V001",
    "STEAMVIDEO_INTERFACE_V001",
};

bool failureAsked(const char* what)
{
    const char* value = std::getenv("TESSIVAR_STEAM_FAIL");
    return value && std::strcmp(value, what) == 0;
}

bool s_running = false;

class Controller final : public ISteamController {
public:
    bool Init() override { return !failureAsked("controller"); }
    bool Shutdown() override { return true; }
};

// Stands for the interfaces the game obtains but never calls.
struct OpaqueInterface {
    const char* version;
};

OpaqueInterface* opaqueInterface(const char* version)
{
    static OpaqueInterface interfaces[sizeof kKnownVersions / sizeof kKnownVersions[0]];
    for (size_t i = 0; i < sizeof kKnownVersions / sizeof kKnownVersions[0]; ++i)
        if (std::strcmp(version, kKnownVersions[i]) == 0) {
            interfaces[i].version = kKnownVersions[i];
            return &interfaces[i];
        }
    return nullptr;
}

class Client final : public ISteamClient {
public:
    void* GetISteamGenericInterface(HSteamUser user, HSteamPipe pipe, const char* version) override
    {
        if (!version || !s_running || user != SteamAPI_GetHSteamUser() || pipe != SteamAPI_GetHSteamPipe())
            return nullptr;
        if (std::strcmp(version, kControllerVersion) == 0)
            return GetISteamController(user, pipe, version);
        return opaqueInterface(version);
    }

    ISteamController* GetISteamController(HSteamUser user, HSteamPipe pipe, const char* version) override
    {
        static Controller controller;
        if (!version || !s_running || std::strcmp(version, kControllerVersion) != 0 || failureAsked("nocontroller"))
            return nullptr;
        return user == SteamAPI_GetHSteamUser() && pipe == SteamAPI_GetHSteamPipe() ? &controller : nullptr;
    }
};

// Two buffers, so a crash while the comment is being replaced still reads a
// whole one.
constexpr size_t kCommentSize = 1024;
char s_comments[2][kCommentSize];
// Read inside the crash handler: plain atomics, no library call.
int s_currentComment = 0;

} // namespace

bool SteamAPI_Init()
{
    if (failureAsked("init"))
        return false;
    platform::setCrashReportDirectory(cocos2d::FileUtils::getInstance()->getWritablePath());
    s_running = true;
    return true;
}

void SteamAPI_Shutdown()
{
    s_running = false;
}

HSteamUser SteamAPI_GetHSteamUser()
{
    return s_running ? 1 : 0;
}

HSteamPipe SteamAPI_GetHSteamPipe()
{
    return s_running ? 1 : 0;
}

void* SteamInternal_CreateInterface(const char* version)
{
    static Client client;
    if (!version || !s_running)
        return nullptr;
    if (std::strcmp(version, kClientVersion) == 0)
        return static_cast<ISteamClient*>(&client);
    return client.GetISteamGenericInterface(SteamAPI_GetHSteamUser(), SteamAPI_GetHSteamPipe(), version);
}

void SteamAPI_SetMiniDumpComment(const char* comment)
{
    int next = 1 - __atomic_load_n(&s_currentComment, __ATOMIC_ACQUIRE);
    std::strncpy(s_comments[next], comment ? comment : "", kCommentSize - 1);
    s_comments[next][kCommentSize - 1] = '\0';
    __atomic_store_n(&s_currentComment, next, __ATOMIC_RELEASE);
}

TESSIVAR_SIGNAL_SAFE void SteamAPI_WriteMiniDump(uint32 exceptionCode, void* exceptionInfo, uint32 buildId)
{
    platform::writeCrashReport(s_comments[__atomic_load_n(&s_currentComment, __ATOMIC_ACQUIRE)], static_cast<int>(exceptionCode),
                               exceptionInfo, buildId);
}
