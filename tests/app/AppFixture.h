#pragma once

// A fresh player profile per test: the writable directory (settings store,
// best-score files) is a new temporary directory, removed afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

private:
    std::string _dir;
};
