// A stand-in for the game's main, driven by the platform tests:
//   platform_probe crash <segv|raise-segv|abort|fpe|bus|ill> <comment>
//   platform_probe restart <directory>
//   platform_probe restart-orphaned <directory>   (deletes its own file first)
//   platform_probe hang          (blocks every signal and never ends)
//   platform_probe lock <directory>   (exits with the lock's outcome: 10 held,
//                                      11 held elsewhere, 12 unavailable, 14 not writable)
//   platform_probe restart-locked <directory>   (restart holding the lock)
#include "CrashHandler.h"
#include "Restart.h"
#include "SaveFolderLock.h"
#include "steam_api.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int crash(const std::string& how, const char* comment)
{
    // As the game does: a debugger sees every fault where it happens.
    if (!platform::isDebuggerAttached())
        platform::installCrashHandler();
    SteamAPI_SetMiniDumpComment("an older comment that must not show");
    SteamAPI_SetMiniDumpComment(comment);
    if (how == "segv") {
        volatile int* nowhere = reinterpret_cast<volatile int*>(std::strtoul("16", nullptr, 10));
        *nowhere = 1;
    } else if (how == "raise-segv") {
        std::raise(SIGSEGV);
    } else if (how == "abort") {
        std::abort();
    } else if (how == "fpe") {
        std::raise(SIGFPE);
    } else if (how == "bus") {
        std::raise(SIGBUS);
    } else if (how == "ill") {
        std::raise(SIGILL);
    }
    return 0;
}

int restart(const std::string& dir, char** argv)
{
    struct stat st;
    if (::stat((dir + "/first").c_str(), &st) == 0) {
        std::ofstream(dir + "/second") << ::getpid();
        return 0;
    }
    std::ofstream(dir + "/first") << ::getpid();
    if (!platform::requestRestart("Probe"))
        return 3;
    // Here the game's loop ends and its teardown runs.
    platform::restartIfRequested(argv, "Probe");
    return 4;
}

int lockOutcome(const std::string& dir)
{
    switch (platform::lockSaveFolder(dir)) {
    case platform::SaveFolderLock::Held:
        return 10;
    case platform::SaveFolderLock::HeldElsewhere:
        return 11;
    case platform::SaveFolderLock::Unavailable:
        return 12;
    case platform::SaveFolderLock::NotWritable:
        return 14;
    }
    return 13;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "crash") == 0)
        return crash(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "restart") == 0)
        return restart(argv[2], argv);
    if (argc == 3 && std::strcmp(argv[1], "lock") == 0)
        return lockOutcome(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "restart-locked") == 0) {
        // As the game starts: the save folder first, in both instances.
        int outcome = lockOutcome(argv[2]);
        return outcome == 10 ? restart(argv[2], argv) : outcome;
    }
    if (argc == 2 && std::strcmp(argv[1], "hang") == 0) {
        sigset_t all;
        sigfillset(&all);
        ::sigprocmask(SIG_BLOCK, &all, nullptr);
        for (;;)
            ::pause();
    }
    if (argc == 3 && std::strcmp(argv[1], "restart-orphaned") == 0) {
        // An update that replaced the program while it ran looks like this.
        ::unlink(platform::ownExecutable().c_str());
        return restart(argv[2], argv);
    }
    return 2;
}
