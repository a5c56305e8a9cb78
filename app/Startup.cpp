#include "app/Startup.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

#include "FileUtils.h"
#include "Log.h"
#include "MessageBox.h"
#include "SaveFolderLock.h"
#include "app/AppDelegate.h"
#include "app/Constants.h"
#include "app/SettingsStore.h"
#include "steam_api.h"

namespace {

const char* const kSteamErrorTitle = "Steam Error";

// Every interface the client hands the game, fetched together the first
// time one is needed. Only the controller is used.
struct SteamInterfaces {
    ISteamClient* client = nullptr;
    void* user = nullptr;
    void* friends = nullptr;
    void* utils = nullptr;
    void* matchmaking = nullptr;
    void* matchmakingServers = nullptr;
    void* userStats = nullptr;
    void* apps = nullptr;
    void* networking = nullptr;
    void* remoteStorage = nullptr;
    void* screenshots = nullptr;
    void* http = nullptr;
    void* unifiedMessages = nullptr;
    ISteamController* controller = nullptr;
    void* ugc = nullptr;
    void* appList = nullptr;
    void* music = nullptr;
    void* musicRemote = nullptr;
    void* htmlSurface = nullptr;
    void* inventory = nullptr;
    void* video = nullptr;

    bool filled = false;

    void fill()
    {
        filled = true;
        HSteamUser steamUser = SteamAPI_GetHSteamUser();
        HSteamPipe pipe = SteamAPI_GetHSteamPipe();
        client = static_cast<ISteamClient*>(SteamInternal_CreateInterface("SteamClient017"));
        if (!client)
            return;
        auto get = [&](const char* version) { return client->GetISteamGenericInterface(steamUser, pipe, version); };
        user = get("SteamUser019");
        friends = get("SteamFriends015");
        utils = get("SteamUtils008");
        matchmaking = get("SteamMatchMaking009");
        matchmakingServers = get("SteamMatchMakingServers002");
        userStats = get("STEAMUSERSTATS_INTERFACE_VERSION011");
        apps = get("STEAMAPPS_INTERFACE_VERSION008");
        networking = get("SteamNetworking005");
        remoteStorage = get("STEAMREMOTESTORAGE_INTERFACE_VERSION013");
        screenshots = get("STEAMSCREENSHOTS_INTERFACE_VERSION002");
        http = get("STEAMHTTP_INTERFACE_VERSION002");
        unifiedMessages = get("STEAMUNIFIEDMESSAGES_INTERFACE_VERSION001");
        controller = client->GetISteamController(steamUser, pipe, "SteamController003");
        ugc = get("STEAMUGC_INTERFACE_VERSION008");
        appList = get("STEAMAPPLIST_INTERFACE_VERSION001");
        music = get("STEAMMUSIC_INTERFACE_VERSION001");
        musicRemote = get("STEAMMUSICREMOTE_INTERFACE_VERSION001");
        htmlSurface = get("STEAMHTMLSURFACE_INTERFACE_VERSION_003");
        inventory = get("STEAMINVENTORY_INTERFACE_V001");
        video = get("STEAMVIDEO_INTERFACE_V001");
    }
};

ISteamController* steamController()
{
    static SteamInterfaces interfaces;
    if (SteamAPI_GetHSteamPipe() == 0)
        return nullptr;
    if (!interfaces.filled)
        interfaces.fill();
    return interfaces.controller;
}

bool isUnwritable(int error)
{
    return error == EROFS || error == EACCES || error == EPERM;
}

// The saves already there still load; every write fails and the player
// is told on screen, as soon as a menu can show it.
void tellUnwritable(const std::string& folder, int error)
{
    if (folder.empty())
        cocos2d::log("There is no folder to keep the player's files in: progress will not be saved");
    else
        cocos2d::log("The save folder %s can't be written (%s): progress will not be saved", folder.c_str(),
                     std::strerror(error));
    SettingsStore::reportWriteFailure(folder);
}

} // namespace

bool claimSaveFolder()
{
    const std::string folder = cocos2d::FileUtils::getInstance()->findWritablePath();
    const platform::SaveFolderLock lock = platform::lockSaveFolder(folder);
    const int error = errno;
    switch (lock) {
    case platform::SaveFolderLock::Held:
        // A lock file made earlier still locks in a folder that has become
        // read-only since.
        if (::access(folder.c_str(), W_OK) != 0 && isUnwritable(errno))
            tellUnwritable(folder, errno);
        return true;
    case platform::SaveFolderLock::NotWritable:
        tellUnwritable(folder, error);
        return true;
    case platform::SaveFolderLock::Unavailable:
        // The folder is there and written to, but no lock can be had on it
        // (a file system without locks): the game runs unguarded.
        if (folder.empty())
            tellUnwritable(folder, ENOENT);
        else
            cocos2d::log("Can't lock the save folder %s (%s); another copy of the game could use it too",
                         folder.c_str(), std::strerror(error));
        return true;
    case platform::SaveFolderLock::HeldElsewhere:
        break;
    }
    // Two copies would overwrite each other's progress.
    const std::string message = "Tessivar is already running.\nOnly one copy of the game can use the saves in " +
                                folder + " at a time.";
    cocos2d::MessageBox(message.c_str(), windowTitle);
    return false;
}

bool startSteam()
{
    if (!SteamAPI_Init()) {
        cocos2d::MessageBox("SteamAPI_Init() failed! Please try restarting Steam.", kSteamErrorTitle);
        return false;
    }
    // A client without a controller interface fails like a failed Init.
    ISteamController* controller = steamController();
    if (!controller || !controller->Init()) {
        cocos2d::MessageBox("SteamController()->Init() failed!", kSteamErrorTitle);
        return false;
    }
    return true;
}

void keepCrashCommentCurrent()
{
    SteamAPI_SetMiniDumpComment(buildCrashComment().c_str());
    setLastLevelNameObserver([](const std::string&) { SteamAPI_SetMiniDumpComment(buildCrashComment().c_str()); });
}
