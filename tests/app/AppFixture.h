#pragma once

// A fresh player profile per test: the writable directory (settings store,
// best-score files) is a new temporary directory, removed afterwards.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <sys/stat.h>

#include "FileUtils.h"
#include "UserDefault.h"

class ProfileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/app-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        _dir = made;
        setenv("TESSIVAR_WRITABLE_PATH", _dir.c_str(), 1);
        cocos2d::UserDefault::destroyInstance();
        cocos2d::FileUtils::destroyInstance();
    }

    void TearDown() override
    {
        cocos2d::UserDefault::destroyInstance();
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }

    // Reopens the store from its file, as the next launch would.
    void relaunch() { cocos2d::UserDefault::destroyInstance(); }

    const std::string& profileDir() const { return _dir; }

    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void writeFile(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    // Runs `step` in a child process: true when it returned true within
    // `seconds`. A step that blocks (reading a FIFO, say) is killed and
    // fails instead of hanging the test.
    static bool finishesWithin(int seconds, const std::function<bool()>& step)
    {
        pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(step() ? 0 : 1);
        if (pid < 0)
            return false;
        int status = 0;
        for (int waited = 0; waited < seconds * 1000; waited += 20) {
            if (::waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return false;
    }

    // The id of a process that has ended (what a killed writer leaves).
    static pid_t endedProcessId()
    {
        pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(0);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return pid;
    }

    // The names in the profile that start with prefix.
    std::vector<std::string> namesStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(_dir))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                found.push_back(entry.path().filename().string());
        return found;
    }

    // The special files a player (or a broken tool) can leave where a save
    // file belongs; each makes one at the path.
    struct SpecialFile {
        const char* what;
        std::filesystem::file_type type; // as seen without following links
        void (*make)(const std::string& path);
    };
    static std::vector<SpecialFile> specialFiles()
    {
        using std::filesystem::file_type;
        return {
            {"a FIFO", file_type::fifo, [](const std::string& path) { ::mkfifo(path.c_str(), 0600); }},
            {"a directory", file_type::directory,
             [](const std::string& path) { std::filesystem::create_directory(path); }},
            // Endless: a reader that does not check what it opened never ends.
            {"a device", file_type::symlink,
             [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
        };
    }

private:
    std::string _dir;
};
