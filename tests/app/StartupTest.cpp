// The real program, started as a child process: how it fails to start,
// how it ends, and what a crash leaves behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "../TextLines.h"
#include "AppFixture.h"
#include "CrashHandler.h"
#include "app/Constants.h"
#include "app/Startup.h"
#include "steam_api.h"

namespace {

struct Outcome {
    int status = -1; // the exit status, or 128 + the signal that ended it
    std::string errors;
};

class StartupTest : public ProfileFixture {
protected:
    // Starts the game headless with these extra variables ("NAME" alone
    // removes a variable); `whileRunning` gets its process id and may
    // signal it.
    Outcome runGame(const std::vector<std::string>& env, const std::function<void(pid_t)>& whileRunning = {},
                    bool underDebugger = false)
    {
        // Everything the child needs is made before the fork.
        const std::vector<std::string> ours = {
            "TESSIVAR_WRITABLE_PATH=" + profileDir(),
            std::string("TESSIVAR_RESOURCE_ROOT=") + TESSIVAR_TEST_DATA_DIR,
            "SDL_VIDEODRIVER=offscreen",
            "SDL_AUDIODRIVER=dummy",
            "TESSIVAR_MESSAGEBOX_STDERR=1",
        };
        // The case's own variables win over ours, ours over the inherited.
        auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
        auto named = [&](const std::vector<std::string>& list, const std::string& entry) {
            for (const std::string& own : list)
                if (nameOf(own) == nameOf(entry))
                    return true;
            return false;
        };
        std::vector<std::string> settings = env;
        for (const std::string& entry : ours)
            if (!named(settings, entry))
                settings.push_back(entry);
        for (char** entry = environ; *entry; ++entry)
            if (!named(settings, *entry) && std::string(*entry).rfind("TESSIVAR_STEAM_FAIL=", 0) != 0)
                settings.push_back(*entry);
        settings.erase(std::remove_if(settings.begin(), settings.end(),
                                      [](const std::string& entry) { return entry.find('=') == std::string::npos; }),
                       settings.end());
        std::vector<char*> envp;
        for (std::string& entry : settings)
            envp.push_back(&entry[0]);
        envp.push_back(nullptr);
        // Each run's own, so copies that run together don't mix them.
        std::string errorsPath = profileDir() + "/stderr-" + std::to_string(++_runs) + ".txt";
        int errors = ::open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        char* argv[] = {const_cast<char*>(TESSIVAR_GAME_PROGRAM), nullptr};

        pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(errors, STDERR_FILENO);
            if (fileSizeLimit != RLIM_INFINITY) {
                rlimit limit{};
                ::getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = fileSizeLimit;
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            if (underDebugger && ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
                ::_exit(126);
            ::execve(TESSIVAR_GAME_PROGRAM, argv, envp.data());
            ::_exit(127);
        }
        ::close(errors);
        Outcome outcome;
        if (pid < 0) {
            ADD_FAILURE() << "fork failed";
            return outcome;
        }
        if (whileRunning)
            whileRunning(pid);
        // A game that doesn't end within a minute has hung: end it and say so.
        int status = 0;
        for (int waited = 0; !ended(pid, status); waited += 50) {
            if (waited >= 60000) {
                ADD_FAILURE() << "the game did not end";
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        outcome.errors = readFile(errorsPath);
        return outcome;
    }

    // Waits (up to 60 s) until the game has recorded its version: the launch
    // step has begun, so the window and the splash screen follow.
    bool waitForLaunch(pid_t pid)
    {
        std::string settings = profileDir() + "/settings.txt";
        for (int i = 0; i < 600; ++i) {
            if (std::filesystem::exists(settings))
                return true;
            int status;
            if (ended(pid, status))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Whether the child has ended (its status then in `status`). A traced
    // child stops at every signal: the "debugger" passes each one on, except
    // the stop at its start.
    static bool ended(pid_t pid, int& status)
    {
        while (::waitpid(pid, &status, WNOHANG) == pid) {
            if (!WIFSTOPPED(status))
                return true;
            int signal = WSTOPSIG(status);
            ::ptrace(PTRACE_CONT, pid, nullptr, signal == SIGTRAP ? 0 : signal);
        }
        return false;
    }

    std::vector<std::string> filesStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(profileDir()))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                found.push_back(entry.path().string());
        return found;
    }

    // Every file of the profile (the runs' error output aside), with its
    // content, once the main menu has read the best scores (which writes
    // the missing ones) and nothing has changed for a second and a half.
    std::map<std::string, std::string> quietProfile() const
    {
        std::map<std::string, std::string> last;
        for (int i = 0; filesStartingWith("status_").empty() && i < 600; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (int unchanged = 0, i = 0; unchanged < 15 && i < 600; ++i) {
            std::map<std::string, std::string> now;
            for (const auto& entry : std::filesystem::directory_iterator(profileDir())) {
                const std::string name = entry.path().filename().string();
                if (name.rfind("stderr-", 0) != 0)
                    now[name] = entry.is_regular_file() ? readFile(entry.path().string()) : "(not a file)";
            }
            unchanged = now == last ? unchanged + 1 : 0;
            last.swap(now);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return last;
    }

    // Whether the running game holds its save folder's lock through a
    // descriptor that its restart (an exec in the same process) closes.
    static bool holdsTheLockClosedOnExec(pid_t pid)
    {
        const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
        for (const auto& entry : std::filesystem::directory_iterator(fds)) {
            std::error_code error;
            const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
            if (error || target.size() < 14 || target.compare(target.size() - 14, 14, "/tessivar.lock") != 0)
                continue;
            std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" + entry.path().filename().string());
            for (std::string line; std::getline(info, line);)
                if (line.rfind("flags:", 0) == 0)
                    return (std::stoul(line.substr(6), nullptr, 8) & O_CLOEXEC) != 0;
        }
        return false;
    }

    // The file-size limit the game is started under (ulimit -f).
    rlim_t fileSizeLimit = RLIM_INFINITY;

private:
    int _runs = 0;
};

TEST_F(StartupTest, StoreClientFailuresShowOneMessageAndEndWithMinusOne)
{
    struct Case {
        const char* failure;
        const char* message;
    };
    const Case cases[] = {
        {"init", "Steam Error: SteamAPI_Init() failed! Please try restarting Steam.\n"},
        {"controller", "Steam Error: SteamController()->Init() failed!\n"},
        // A client without a controller fails like a failed Init.
        {"nocontroller", "Steam Error: SteamController()->Init() failed!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        Outcome outcome = runGame({std::string("TESSIVAR_STEAM_FAIL=") + c.failure});
        EXPECT_EQ(outcome.status, 255) << "exit code -1";
        EXPECT_EQ(occurrencesOf(outcome.errors, "Steam Error: "), 1) << outcome.errors;
        EXPECT_NE(outcome.errors.find(c.message), std::string::npos) << outcome.errors;
        // The launch step never ran: no version was recorded.
        EXPECT_FALSE(std::filesystem::exists(profileDir() + "/settings.txt"));
    }
}

TEST_F(StartupTest, AWindowThatCannotOpenIsReportedAndEndsWithMinusOne)
{
    Outcome outcome = runGame({"SDL_VIDEODRIVER=no-such-driver"});
    EXPECT_EQ(outcome.status, 255);
    EXPECT_NE(outcome.errors.find("Tessivar: The game window could not be opened."), std::string::npos)
        << outcome.errors;
}

TEST_F(StartupTest, WithoutADisplayTheGameSaysSoAndEndsInsteadOfRunningUnseen)
{
    // As over ssh: no display of any kind and no video driver asked for.
    std::string noDisplay = profileDir() + "/runtime";
    std::filesystem::create_directory(noDisplay);
    Outcome outcome = runGame({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "TESSIVAR_MESSAGEBOX_STDERR",
                               "XDG_RUNTIME_DIR=" + noDisplay});
    EXPECT_EQ(outcome.status, 255) << outcome.errors;
    EXPECT_NE(outcome.errors.find("Tessivar: The game window could not be opened."), std::string::npos)
        << outcome.errors;
}

TEST_F(StartupTest, ClosingTheWindowEndsTheGameNormally)
{
    Outcome outcome = runGame({}, [this](pid_t pid) {
        ASSERT_TRUE(waitForLaunch(pid));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ::kill(pid, SIGTERM); // what the window manager's close turns into
    });
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_TRUE(filesStartingWith("crash-").empty());
}

TEST_F(StartupTest, ASecondCopyOnTheSameSavesIsRefusedBeforeItTouchesThem)
{
    Outcome second;
    std::map<std::string, std::string> before, after;
    Outcome first = runGame({}, [&](pid_t pid) {
        ASSERT_TRUE(waitForLaunch(pid));
        EXPECT_TRUE(holdsTheLockClosedOnExec(pid)) << "the display-change restart would meet its own lock";
        before = quietProfile();
        second = runGame({});
        after = quietProfile();
        ::kill(pid, SIGTERM);
    });
    EXPECT_EQ(first.status, 0) << first.errors;
    EXPECT_EQ(second.status, 255) << "exit code -1";
    EXPECT_EQ(second.errors, "Tessivar: Tessivar is already running.\nOnly one copy of the game can use the saves in " +
                                 profileDir() + "/ at a time.\n");
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(before, after) << "the refused copy changed the saves";
}

TEST_F(StartupTest, SomethingPlantedAtTheLockPathIsKeptAsideAndASecondCopyIsStillRefused)
{
    // A directory where the lock file goes: it could switch the guard off.
    std::filesystem::create_directory(profileDir() + "/tessivar.lock");
    writeFile(profileDir() + "/tessivar.lock/note.txt", "mine");
    Outcome second;
    Outcome first = runGame({}, [&](pid_t pid) {
        ASSERT_TRUE(waitForLaunch(pid));
        second = runGame({});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ::kill(pid, SIGTERM);
    });
    EXPECT_EQ(first.status, 0) << first.errors;
    EXPECT_EQ(second.status, 255) << second.errors;
    EXPECT_NE(second.errors.find("Tessivar is already running."), std::string::npos) << second.errors;
    EXPECT_TRUE(std::filesystem::is_regular_file(profileDir() + "/tessivar.lock"));
    std::vector<std::string> kept = filesStartingWith("tessivar.lock.damaged-");
    ASSERT_EQ(kept.size(), 1u) << first.errors;
    EXPECT_EQ(readFile(kept[0] + "/note.txt"), "mine");
    EXPECT_NE(first.errors.find("The save folder's lock " + profileDir() + "/tessivar.lock was a directory; kept it as "),
              std::string::npos)
        << first.errors;
}

// Under `ulimit -f`: a save past the limit fails like any failed save; the
// game neither ends with SIGXFSZ nor leaves its temporary file behind, and
// the settings already on disk stay as they were.
TEST_F(StartupTest, ASavePastTheFileSizeLimitFailsWithoutEndingTheGame)
{
    // The player's settings, already larger than the limit.
    {
        std::string text = "# Tessivar settings\n";
        for (int i = 0; i < 200; ++i)
            text += "k" + std::to_string(i) + "=" + std::string(400, 'v') + "\n";
        writeFile(profileDir() + "/settings.txt", text);
    }
    const std::string settings = readFile(profileDir() + "/settings.txt");
    fileSizeLimit = 64 * 1024;
    Outcome outcome = runGame({}, [&](pid_t pid) {
        std::this_thread::sleep_for(std::chrono::milliseconds(4000));
        int status = 0;
        ASSERT_FALSE(ended(pid, status)) << "status " << status;
        ::kill(pid, SIGTERM);
    });
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_NE(outcome.errors.find("Can't write the settings file " + profileDir() + "/settings.txt: File too large"),
              std::string::npos)
        << outcome.errors;
    EXPECT_EQ(readFile(profileDir() + "/settings.txt"), settings);
    for (const auto& entry : std::filesystem::directory_iterator(profileDir()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
}

TEST_F(StartupTest, ACrashWritesAReportNamingTheBuildAndNoLevelYet)
{
    Outcome outcome = runGame({}, [this](pid_t pid) {
        ASSERT_TRUE(waitForLaunch(pid));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ::kill(pid, SIGSEGV);
    });
    EXPECT_EQ(outcome.status, 255);
    std::vector<std::string> reports = filesStartingWith("crash-");
    ASSERT_EQ(reports.size(), 1u) << outcome.errors;
    std::ifstream report(reports[0]);
    std::string firstLine;
    std::getline(report, firstLine);
    EXPECT_EQ(firstLine, "Version: 1.1.5 (20170211), Last level = (none)");
}

TEST_F(StartupTest, UnderADebuggerAFaultIsNotTurnedIntoAReport)
{
    Outcome outcome = runGame(
        {},
        [this](pid_t pid) {
            ASSERT_TRUE(waitForLaunch(pid));
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            ::kill(pid, SIGSEGV);
        },
        true);
    EXPECT_NE(outcome.status, 0);
    EXPECT_NE(outcome.status, 255) << "the crash handler must not run";
    EXPECT_TRUE(filesStartingWith("crash-").empty()) << outcome.errors;
}

TEST_F(StartupTest, CrashCommentNamesTheLastLevelLoaded)
{
    platform::setCrashReportDirectory(profileDir());
    keepCrashCommentCurrent();
    auto reportHead = [this] {
        SteamAPI_WriteMiniDump(11, nullptr, 0);
        std::vector<std::string> reports = filesStartingWith("crash-");
        std::string head;
        if (reports.size() == 1) {
            std::ifstream report(reports[0]);
            std::getline(report, head);
        }
        for (const std::string& path : reports)
            std::filesystem::remove(path);
        return head;
    };

    EXPECT_EQ(reportHead(), "Version: 1.1.5 (20170211), Last level = (none)");
    setLastLevelName("KOBASA");
    EXPECT_EQ(reportHead(), "Version: 1.1.5 (20170211), Last level = KOBASA");
    // Back in the menus the last level is still the one named.
    EXPECT_EQ(reportHead(), "Version: 1.1.5 (20170211), Last level = KOBASA");

    setLastLevelNameObserver(nullptr);
    setLastLevelName("(none)");
}

} // namespace
