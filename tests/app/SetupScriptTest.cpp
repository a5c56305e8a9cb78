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
#include <vector>

#include "../TextLines.h"
#include "AppFixture.h"

namespace {

const std::string kRepository = std::string(TESSIVAR_TEST_SOURCE_DIR) + "/../..";

class SetupScriptTest : public ProfileFixture {
protected:
    void makeTool(const std::string& name, const std::string& body)
    {
        std::string path = profileDir() + "/bin/" + name;
        writeFile(path, "#!/bin/sh\n" + body);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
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

    // One package is missing; apt-get fails as a locked apt does unless it
    // was told to wait for the lock.
    makeTool("dpkg-query", "case \"$*\" in *libsox-fmt-mp3*) exit 1;; esac\nprintf 'install ok installed'\n");
    makeTool("sudo", "exec \"$@\"\n");
    makeTool("apt-get", "echo \"$*\" >> \"" + profileDir() + "/apt-calls\"\n"
                        "case \"$*\" in *DPkg::Lock::Timeout=*) exit 0;; esac\n"
                        "echo 'E: Could not get lock /var/lib/dpkg/lock-frontend' >&2\nexit 100\n");

    std::string command = "PATH='" + profileDir() + "/bin':/usr/bin:/bin bash '" + profileDir()
        + "/tree/scripts/setup' 2>&1";
    FILE* run = ::popen(command.c_str(), "r");
    ASSERT_NE(run, nullptr);
    std::string output;
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, run))
        output.append(buffer, n);
    int status = ::pclose(run);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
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
    EXPECT_NE(calls.back().find("libsox-fmt-mp3"), std::string::npos);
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
