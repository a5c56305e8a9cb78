#include "CrashHandler.h"
#include "Restart.h"
#include "steam_api.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/ptrace.h>
#include <sys/wait.h>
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

    // Runs the probe with the writable directory pointed at dir; returns the
    // wait status. A traced run has this process as its debugger.
    int runProbe(std::vector<std::string> args, bool traced = false,
                 const std::string& program = TESSIVAR_PLATFORM_PROBE)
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
            ::alarm(30); // never hang the suite
            if (traced && ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
                ::_exit(97);
            ::execv(argv[0], argv.data());
            ::_exit(98);
        }
        int status = 0;
        while (::waitpid(child, &status, 0) == child && WIFSTOPPED(status)) {
            int signal = WSTOPSIG(status);
            // The exec stop is the tracer's own; other signals go on to the probe.
            ::ptrace(PTRACE_CONT, child, nullptr, signal == SIGTRAP ? 0 : signal);
        }
        return status;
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
        int status = runProbe({"crash", c.how, comment});
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 255);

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
    int status = runProbe({"crash", "segv", "traced"}, true);
    ASSERT_FALSE(WIFEXITED(status) && (WEXITSTATUS(status) == 97 || WEXITSTATUS(status) == 98))
        << "the probe could not be traced";
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 255);
    EXPECT_TRUE(reports().empty());
}

TEST_F(ProbeTest, RestartStartsTheProgramAgain)
{
    int status = runProbe({"restart", dir});
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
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
    int status = runProbe({"restart-orphaned", dir}, false, copy);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3); // refused, and the game carries on
    EXPECT_FALSE(std::ifstream(dir + "/second").good());
    std::stringstream err;
    err << std::ifstream(dir + "/stderr.txt").rdbuf();
    EXPECT_NE(err.str().find("Probe: The game must be restarted to apply this change."), std::string::npos)
        << err.str();
}

TEST(Restart, OwnExecutableResolves)
{
    EXPECT_FALSE(platform::ownExecutable().empty());
    EXPECT_FALSE(platform::isRestartRequested());
    // Without a request nothing happens and the caller carries on.
    platform::restartIfRequested(nullptr, "Test");
}

} // namespace
