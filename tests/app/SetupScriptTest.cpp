// What a newcomer meets first: the setup script and the README's commands.
// The script runs for real, against stand-ins for the package tools.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

#include "../TextLines.h"
#include "AppFixture.h"

namespace {

const std::string kRepository = std::string(TESSIVAR_TEST_SOURCE_DIR) + "/../..";

class SetupScriptTest : public ProfileFixture {
protected:
    void makeTool(const std::string& name, const std::string& body)
    {
        makeProgram(profileDir() + "/bin/" + name, body);
    }
    static void makeProgram(const std::string& path, const std::string& body)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        writeFile(path, "#!/bin/sh\n" + body);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    // Runs a script of the copied tree with the stand-ins first on PATH:
    // its exit status and everything it printed.
    std::pair<int, std::string> runScript(const std::string& script)
    {
        std::string command = "PATH='" + profileDir() + "/bin':/usr/bin:/bin bash '" + profileDir() + "/tree/scripts/" +
                              script + "' 2>&1";
        FILE* run = ::popen(command.c_str(), "r");
        if (!run)
            return {-1, "popen failed"};
        std::string output;
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, run))
            output.append(buffer, n);
        const int status = ::pclose(run);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
    }
};

// Another install holds the package manager's lock: setup waits for it
// (apt's lock timeout, with a line saying so) instead of failing at once.
TEST_F(SetupScriptTest, SetupWaitsForThePackageLockAndSaysSo)
{
    // A copy of the script in a tree of its own, whose font is already there.
    std::filesystem::create_directories(profileDir() + "/tree/scripts");
    std::filesystem::create_directories(profileDir() + "/tree/data/fonts-cache");
    std::filesystem::create_directories(profileDir() + "/bin");
    std::filesystem::copy_file(kRepository + "/scripts/setup", profileDir() + "/tree/scripts/setup");
    writeFile(profileDir() + "/tree/data/fonts-cache/Asap-Bold.ttf", "font");
    writeFile(profileDir() + "/tree/data/fonts-cache/LICENSE_FONT", "licence");

    // One package is missing (dpkg-query answers for the others and fails,
    // as it does when one name is unknown); apt-get fails as a locked apt
    // does unless it was told to wait for the lock.
    makeTool("dpkg-query", "for p in \"$@\"; do case \"$p\" in\n"
                           "  -*) ;;\n"
                           "  libsox-fmt-mp3) echo \"dpkg-query: no packages found matching $p\" >&2; unknown=1;;\n"
                           "  *) echo \"install ok installed $p\";;\n"
                           "esac; done\nexit ${unknown:-0}\n");
    makeTool("sudo", "exec \"$@\"\n");
    makeTool("apt-get", "echo \"$*\" >> \"" + profileDir() + "/apt-calls\"\n"
                        "case \"$*\" in *DPkg::Lock::Timeout=*) exit 0;; esac\n"
                        "echo 'E: Could not get lock /var/lib/dpkg/lock-frontend' >&2\nexit 100\n");

    const auto [status, output] = runScript("setup");
    EXPECT_EQ(status, 0) << output;
    EXPECT_TRUE(std::regex_search(output, std::regex("waiting up to [0-9]+ minutes"))) << output;

    std::vector<std::string> calls = linesOf(readFile(profileDir() + "/apt-calls"));
    ASSERT_FALSE(calls.empty());
    std::regex waits("-o DPkg::Lock::Timeout=([0-9]+)");
    for (const std::string& call : calls) {
        std::smatch found;
        ASSERT_TRUE(std::regex_search(call, found, waits)) << call;
        EXPECT_GE(std::stoi(found[1]), 120) << "a few minutes: " << call;
    }
    EXPECT_NE(calls.back().find("install"), std::string::npos);
    // Only the missing one is installed.
    EXPECT_EQ(calls.back().substr(calls.back().rfind(' ') + 1), "libsox-fmt-mp3") << calls.back();
    EXPECT_EQ(calls.back().find("libsdl2-dev"), std::string::npos) << calls.back();
}

// A second start with nothing changed goes straight to the build (which
// configures again by itself when a list file changed); a build folder
// not yet configured, configured for another build, or whose configure
// never finished is configured as the game is built.
TEST_F(SetupScriptTest, RunConfiguresOnlyABuildFolderNotSetUpForTheGame)
{
    struct Case {
        const char* what;
        const char* cache; // null: no build folder
        const char* buildFile;
        bool configures;
    };
    const Case cases[] = {
        {"a fresh clone", nullptr, nullptr, true},
        {"configured by an earlier start", "CMAKE_BUILD_TYPE:STRING=Release\nTESSIVAR_SANITIZE:BOOL=OFF\n", "Makefile",
         false},
        {"configured for Ninja", "CMAKE_BUILD_TYPE:STRING=Release\nTESSIVAR_SANITIZE:BOOL=OFF\n", "build.ninja", false},
        {"configured for debugging", "CMAKE_BUILD_TYPE:STRING=Debug\nTESSIVAR_SANITIZE:BOOL=OFF\n", "Makefile", true},
        {"configured with the sanitizers", "CMAKE_BUILD_TYPE:STRING=Release\nTESSIVAR_SANITIZE:BOOL=ON\n", "Makefile",
         true},
        {"a configure that never finished", "CMAKE_BUILD_TYPE:STRING=Release\nTESSIVAR_SANITIZE:BOOL=OFF\n", nullptr,
         true},
    };
    const std::string tree = profileDir() + "/tree";
    std::filesystem::create_directories(tree + "/scripts");
    std::filesystem::copy_file(kRepository + "/scripts/run", tree + "/scripts/run");
    makeProgram(tree + "/scripts/setup", "exit 0\n");
    // cmake notes each call; configuring writes what a configure leaves.
    makeTool("cmake", "echo \"$*\" >> \"" + profileDir() + "/cmake-calls\"\n"
                      "if [ \"$1\" = -S ]; then mkdir -p \"$4\"; : > \"$4/Makefile\"\n"
                      "  printf 'CMAKE_BUILD_TYPE:STRING=Release\\nTESSIVAR_SANITIZE:BOOL=OFF\\n' > \"$4/CMakeCache.txt\"; fi\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(tree + "/build");
        std::filesystem::remove(profileDir() + "/cmake-calls");
        if (c.cache) {
            std::filesystem::create_directories(tree + "/build");
            writeFile(tree + "/build/CMakeCache.txt", c.cache);
            if (c.buildFile)
                writeFile(tree + "/build/" + c.buildFile, "");
        }
        // The game the build leaves, which the script starts.
        makeProgram(tree + "/build/tessivar", "echo the game started\n");

        const auto [status, output] = runScript("run");
        EXPECT_EQ(status, 0) << output;
        EXPECT_NE(output.find("the game started"), std::string::npos) << output;
        const std::vector<std::string> calls = linesOf(readFile(profileDir() + "/cmake-calls"));
        ASSERT_EQ(calls.size(), c.configures ? 2u : 1u) << output;
        if (c.configures) {
            EXPECT_EQ(calls.front().rfind("-S " + tree + " -B " + tree + "/build", 0), 0u) << calls.front();
            EXPECT_NE(calls.front().find("-DCMAKE_BUILD_TYPE=Release -DTESSIVAR_SANITIZE=OFF"), std::string::npos)
                << calls.front();
        }
        EXPECT_EQ(calls.back().rfind("--build " + tree + "/build --target tessivar tessivar_data", 0), 0u)
            << calls.back();
    }
}

// The README shows exactly the two commands and says what they do to the
// machine, how to quit the game and where the player's files live.
TEST(ReadmeTest, ShowsTheTwoCommandsAndWhatAPlayerNeedsToKnow)
{
    std::ifstream in(kRepository + "/README.md");
    std::stringstream text;
    text << in.rdbuf();
    std::string readme = text.str();
    ASSERT_FALSE(readme.empty());

    std::vector<std::string> commands;
    for (const std::string& line : linesOf(readme))
        if (line.rfind("    ", 0) == 0)
            commands.push_back(line.substr(4, line.find(' ', 4) - 4));
    EXPECT_EQ(commands, (std::vector<std::string>{"scripts/run", "scripts/test"}));

    for (const char* needed : {"sudo", "font", "once", "Quit", "close", "~/.local/share/tessivar/",
                               "$XDG_DATA_HOME/tessivar/", "Settings", "scores"})
        EXPECT_NE(readme.find(needed), std::string::npos) << needed;
}

} // namespace
