#pragma once

// Linux stand-in for the store client the game starts through. The client
// always comes up on a normal machine; the environment variable
// TESSIVAR_STEAM_FAIL makes it fail for tests: "init" fails SteamAPI_Init,
// "controller" fails the controller interface's Init, "nocontroller" makes
// the client hand out no controller interface.

#include <cstdint>

using HSteamUser = int32_t;
using HSteamPipe = int32_t;
using uint32 = uint32_t;

class ISteamController {
public:
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;

protected:
    ~ISteamController() = default;
};

class ISteamClient {
public:
    // Any of the client's interfaces by version name; null for an unknown one.
    virtual void* GetISteamGenericInterface(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamController* GetISteamController(HSteamUser user, HSteamPipe pipe, const char* version) = 0;

protected:
    ~ISteamClient() = default;
};

bool SteamAPI_Init();
void SteamAPI_Shutdown();
// Both are 0 while the client is not running.
HSteamUser SteamAPI_GetHSteamUser();
HSteamPipe SteamAPI_GetHSteamPipe();
// "SteamClient017" gives the ISteamClient; the other interface versions the
// game asks for give an opaque interface; unknown names and a client that
// is not running give null.
void* SteamInternal_CreateInterface(const char* version);

// The text at the top of the next crash report. Kept in a static buffer so
// the crash handler never allocates; call it again whenever it changes.
void SteamAPI_SetMiniDumpComment(const char* comment);
// Writes a crash report into the writable directory: the comment, the
// signal (the exception code), the fault address and a backtrace.
// Async-signal-safe.
void SteamAPI_WriteMiniDump(uint32 exceptionCode, void* exceptionInfo, uint32 buildId);
