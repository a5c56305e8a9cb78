#include "CrashHandler.h"
#include "FileUtils.h"
#include "Restart.h"
#include "SaveFolderLock.h"
#include "steam_api.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value)
        : _name(name)
    {
        if (const char* old = std::getenv(name))
            _old = old, _had = true;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (_had)
            ::setenv(_name, _old.c_str(), 1);
        else
            ::unsetenv(_name);
    }

private:
    const char* _name;
    std::string _old;
    bool _had = false;
};

const char* const kGameInterfaces[] = {
    "SteamUser019", "SteamFriends015", "SteamUtils008", "SteamMatchMaking009",
    "SteamMatchMakingServers002", "STEAMUSERSTATS_INTERFACE_VERSION011",
    "STEAMAPPS_INTERFACE_VERSION008", "SteamNetworking005",
    "STEAMREMOTESTORAGE_INTERFACE_VERSION013", "STEAMSCREENSHOTS_INTERFACE_VERSION002",
    "STEAMHTTP_INTERFACE_VERSION002", "STEAMUNIFIEDMESSAGES_INTERFACE_VERSION001",
    "SteamController003", "STEAMUGC_INTERFACE_VERSION008", "STEAMAPPLIST_INTERFACE_VERSION001",
    "STEAMMUSIC_INTERFACE_VERSION001", "STEAMMUSICREMOTE_INTERFACE_VERSION001",
    "STEAMHTMLSURFACE_INTERFACE_VERSION_003", "STEAMINVENTORY_INTERFACE_V001",
    "STEAMVIDEO_INTERFACE_V001",
};

// What the game's start-up does, reduced to its outcome.
enum class Startup { Ok, InitFailed, NoController, ControllerFailed };

Startup startLikeTheGame()
{
    if (!SteamAPI_Init())
        return Startup::InitFailed;
    HSteamUser user = SteamAPI_GetHSteamUser();
    HSteamPipe pipe = SteamAPI_GetHSteamPipe();
    auto* client = static_cast<ISteamClient*>(SteamInternal_CreateInterface("SteamClient017"));
    if (!pipe || !client)
        return Startup::NoController;
    for (const char* version : kGameInterfaces) {
        if (std::string(version) != "SteamController003") {
            EXPECT_NE(client->GetISteamGenericInterface(user, pipe, version), nullptr) << version;
        }
    }
    ISteamController* controller = client->GetISteamController(user, pipe, "SteamController003");
    if (!controller)
        return Startup::NoController;
    return controller->Init() ? Startup::Ok : Startup::ControllerFailed;
}

TEST(SteamStandIn, StartsUnlessTheSeamSaysOtherwise)
{
    struct Case { const char* seam; Startup expected; };
    const Case cases[] = {
        {nullptr, Startup::Ok},
        {"", Startup::Ok},
        {"init", Startup::InitFailed},
        {"controller", Startup::ControllerFailed},
        {"nocontroller", Startup::NoController},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seam ? c.seam : "(unset)");
        ScopedEnv seam("TESSIVAR_STEAM_FAIL", c.seam);
        EXPECT_EQ(startLikeTheGame(), c.expected);
        SteamAPI_Shutdown();
        EXPECT_EQ(SteamAPI_GetHSteamPipe(), 0);
        EXPECT_EQ(SteamInternal_CreateInterface("SteamClient017"), nullptr);
    }

    ASSERT_TRUE(SteamAPI_Init());
    EXPECT_EQ(SteamInternal_CreateInterface("SteamNoSuchThing001"), nullptr);
    EXPECT_NE(SteamInternal_CreateInterface("SteamUser019"), nullptr);
    SteamAPI_Shutdown();
}

TEST(TestHome, WhatTheStartUpWritesStaysInTheTestsOwnHome)
{
    // Every test program runs in a temporary home of its own.
    const char* home = std::getenv("HOME");
    const char* own = std::getenv("TESSIVAR_TEST_HOME");
    ASSERT_TRUE(home && own);
    EXPECT_STREQ(home, own);
    const std::string tmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    EXPECT_EQ(std::string(home).rfind(tmp + "/tessivar-test-", 0), 0u) << home;
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        const char* value = std::getenv(name);
        ASSERT_NE(value, nullptr) << name;
        EXPECT_EQ(std::string(value).rfind(std::string(home) + "/", 0), 0u) << name << "=" << value;
    }

    // The store client's start-up creates the writable directory.
    ASSERT_TRUE(SteamAPI_Init());
    SteamAPI_Shutdown();
    const std::string writable = cocos2d::FileUtils::getInstance()->getWritablePath();
    EXPECT_EQ(writable.rfind(std::string(home) + "/", 0), 0u) << writable;
}

TEST(DebuggerCheck, AnUntracedTestRunIsNotDebugged)
{
    EXPECT_FALSE(platform::isDebuggerAttached());
}

class ProbeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/tessivar-platform-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        std::string cmd = "rm -rf '" + dir + "'";
        (void)std::system(cmd.c_str());
    }

    // What became of one run of the probe.
    struct Run {
        int status = 0;
        bool hung = false; // still running at the time limit, then killed
        bool exited(int code) const { return !hung && WIFEXITED(status) && WEXITSTATUS(status) == code; }
    };

    // Runs the probe with the writable directory pointed at dir. A traced run
    // has this process as its debugger. A probe still running after `limit`
    // is killed and reported as hung: a crash handler that deadlocks (with
    // every signal blocked, so no alarm can end it) fails the test at once
    // instead of stalling the suite until CTest gives up.
    Run runProbe(std::vector<std::string> args, bool traced = false,
                 const std::string& program = TESSIVAR_PLATFORM_PROBE,
                 std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        args.insert(args.begin(), program);
        pid_t child = ::fork();
        if (child == 0) {
            ::setenv("TESSIVAR_WRITABLE_PATH", dir.c_str(), 1);
            int err = ::open((dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            ::dup2(err, STDERR_FILENO);
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(&a[0]);
            argv.push_back(nullptr);
            if (traced && ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
                ::_exit(97);
            ::execv(argv[0], argv.data());
            ::_exit(98);
        }
        Run run;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            pid_t ended = ::waitpid(child, &run.status, WNOHANG);
            if (ended == child && WIFSTOPPED(run.status)) {
                int signal = WSTOPSIG(run.status);
                // The exec stop is the tracer's own; other signals go on to the probe.
                ::ptrace(PTRACE_CONT, child, nullptr, signal == SIGTRAP ? 0 : signal);
            } else if (ended != 0) {
                return run;
            } else if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &run.status, 0);
                run.hung = true;
                return run;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }

    std::vector<std::string> reports()
    {
        std::vector<std::string> found;
        if (DIR* d = ::opendir(dir.c_str())) {
            while (dirent* e = ::readdir(d))
                if (std::string(e->d_name).rfind("crash-", 0) == 0)
                    found.push_back(dir + "/" + e->d_name);
            ::closedir(d);
        }
        return found;
    }

    std::string dir;
};

TEST_F(ProbeTest, FatalSignalsWriteAReportAndExitWith255)
{
    struct Case { const char* how; const char* signalLine; };
    const Case cases[] = {
        {"segv", "Signal: 11 (SIGSEGV)"},
        {"raise-segv", "Signal: 11 (SIGSEGV)"},
        {"abort", "Signal: 6 (SIGABRT)"},
        {"fpe", "Signal: 8 (SIGFPE)"},
        {"bus", "Signal: 7 (SIGBUS)"},
        {"ill", "Signal: 4 (SIGILL)"},
    };
    const std::string comment = "Version: 1.1.5 (20170211), Last level = KOBASA";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Run run = runProbe({"crash", c.how, comment});
        ASSERT_FALSE(run.hung) << "the crash handler hung";
        ASSERT_TRUE(WIFEXITED(run.status)) << "status " << run.status;
        EXPECT_EQ(WEXITSTATUS(run.status), 255);

        std::vector<std::string> found = reports();
        ASSERT_EQ(found.size(), 1u);
        std::ifstream in(found[0]);
        std::string first, line, rest;
        std::getline(in, first);
        EXPECT_EQ(first, comment);
        std::getline(in, line);
        EXPECT_EQ(line, c.signalLine);
        std::stringstream tail;
        tail << in.rdbuf();
        rest = tail.str();
        size_t trace = rest.find("Backtrace:\n");
        ASSERT_NE(trace, std::string::npos) << rest;
        EXPECT_GT(rest.size(), trace + 20) << "no frames in the backtrace";
        ::unlink(found[0].c_str());
    }
}

TEST_F(ProbeTest, ATracedRunInstallsNoHandler)
{
    Run run = runProbe({"crash", "segv", "traced"}, true);
    ASSERT_FALSE(run.hung);
    ASSERT_FALSE(run.exited(97) || run.exited(98)) << "the probe could not be traced";
    EXPECT_FALSE(run.exited(255));
    EXPECT_TRUE(reports().empty());
}

TEST_F(ProbeTest, AProbeThatHangsIsKilledAndReportedAsHung)
{
    // As a deadlocked handler looks: every signal blocked, never ending.
    const auto start = std::chrono::steady_clock::now();
    Run run = runProbe({"hang"}, false, TESSIVAR_PLATFORM_PROBE, std::chrono::milliseconds(500));
    EXPECT_TRUE(run.hung);
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL) << "status " << run.status;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(ProbeTest, RestartStartsTheProgramAgain)
{
    EXPECT_TRUE(runProbe({"restart", dir}).exited(0));
    std::ifstream first(dir + "/first"), second(dir + "/second");
    ASSERT_TRUE(second.good()) << "the second instance never ran";
    pid_t firstPid = 0, secondPid = 0;
    first >> firstPid;
    second >> secondPid;
    EXPECT_EQ(firstPid, secondPid); // exec keeps the process, replaces the program
}

TEST_F(ProbeTest, RestartWithoutItsProgramFileKeepsRunningAndSaysSo)
{
    std::string copy = dir + "/probe-copy";
    std::string cmd = std::string("cp '") + TESSIVAR_PLATFORM_PROBE + "' '" + copy + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(runProbe({"restart-orphaned", dir}, false, copy).exited(3)); // refused, and the game carries on
    EXPECT_FALSE(std::ifstream(dir + "/second").good());
    std::stringstream err;
    err << std::ifstream(dir + "/stderr.txt").rdbuf();
    EXPECT_NE(err.str().find("Probe: The game must be restarted to apply this change."), std::string::npos)
        << err.str();
}

TEST_F(ProbeTest, OneCopyHoldsASaveFolderAndItsRestartTakesItAgain)
{
    using platform::SaveFolderLock;
    enum { Held = 10, HeldElsewhere = 11, NotWritable = 14 };
    const std::string other = dir + "/other";
    ASSERT_EQ(::mkdir(other.c_str(), 0700), 0);

    // Held here: another copy is refused; asking again here is fine.
    ASSERT_EQ(platform::lockSaveFolder(dir), SaveFolderLock::Held);
    EXPECT_EQ(platform::lockSaveFolder(dir), SaveFolderLock::Held);
    EXPECT_TRUE(runProbe({"lock", dir}).exited(HeldElsewhere));
    EXPECT_TRUE(runProbe({"lock", other}).exited(Held)) << "another folder is free";
    // Moving to another folder lets the first go.
    ASSERT_EQ(platform::lockSaveFolder(other), SaveFolderLock::Held);
    EXPECT_TRUE(runProbe({"lock", dir}).exited(Held));
    EXPECT_EQ(platform::lockSaveFolder(""), SaveFolderLock::Unavailable);
    EXPECT_TRUE(runProbe({"lock", other}).exited(Held)) << "nothing held after letting go";

    // Where no lock can be had, nothing refuses the copy: a missing folder
    // is one that can't be written. (What stands at the lock's path in a
    // folder that can be written: the save-folder hazards of the app tests.)
    EXPECT_TRUE(runProbe({"lock", dir + "/missing"}).exited(NotWritable));

    // The display-change restart replaces the program in the same process:
    // the new image takes the lock its old image held.
    const std::string restarting = dir + "/restart";
    ASSERT_EQ(::mkdir(restarting.c_str(), 0700), 0);
    Run run = runProbe({"restart-locked", restarting});
    EXPECT_TRUE(run.exited(0)) << "status " << run.status << (run.exited(HeldElsewhere) ? ": refused itself" : "");
    EXPECT_TRUE(std::ifstream(restarting + "/second").good()) << "the restarted game never ran";
}

TEST(Restart, OwnExecutableResolves)
{
    EXPECT_FALSE(platform::ownExecutable().empty());
    EXPECT_FALSE(platform::isRestartRequested());
    // Without a request nothing happens and the caller carries on.
    platform::restartIfRequested(nullptr, "Test");
}

} // namespace
