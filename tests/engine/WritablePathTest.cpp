// Where the player's files go when the usual places are not there: never
// into whatever directory the game was started from.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <string>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FileUtils.h"
#include "UserDefault.h"

using cocos2d::FileUtils;

namespace {

// A fresh temporary tree standing in for the system's temporary directory;
// every variable that names a home is cleared, and restored afterwards.
class WritablePathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/tessivar-homeless-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        // Emptied (which reads as unset), not removed: the list of
        // variables stays where it is (see tests/TestEnvironment.cpp).
        for (const char* name : kSaved) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value ? value : "");
            ::setenv(name, "", 1);
        }
        ::setenv("TMPDIR", root.c_str(), 1);
        FileUtils::destroyInstance();
    }
    void TearDown() override
    {
        cocos2d::UserDefault::destroyInstance();
        FileUtils::destroyInstance();
        for (const auto& [name, value] : saved)
            ::setenv(name.c_str(), value.c_str(), 1);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    static mode_t modeOf(const std::string& path)
    {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
    }

    static constexpr const char* kSaved[] = {"TESSIVAR_WRITABLE_PATH", "XDG_DATA_HOME", "HOME", "TMPDIR"};
    std::vector<std::pair<std::string, std::string>> saved;
    std::string root;
};

TEST_F(WritablePathTest, AHomeThatCannotHoldTheGamesFolderFallsBackToAPrivateTemporaryOne)
{
    // Nothing can be created under /proc, not even by root.
    ::setenv("HOME", "/proc/no-such-home", 1);
    const std::string ours = root + "/tessivar-" + std::to_string(::getuid());

    std::string path = FileUtils::getInstance()->getWritablePath();
    EXPECT_EQ(path, ours + "/");
    EXPECT_TRUE(S_ISDIR(modeOf(ours)));
    EXPECT_EQ(modeOf(ours) & 0777, 0700u);
    // Asked again, the same place.
    EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), path);
}

TEST_F(WritablePathTest, AFolderOthersCouldTamperWithIsNotUsed)
{
    ::setenv("HOME", "/proc/no-such-home", 1);
    const std::string ours = root + "/tessivar-" + std::to_string(::getuid());
    const std::string elsewhere = root + "/elsewhere";
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);

    struct Case {
        const char* what;
        void (*plant)(const std::string& name, const std::string& elsewhere);
    };
    const Case cases[] = {
        {"open to everyone",
         [](const std::string& name, const std::string&) {
             ::mkdir(name.c_str(), 0777);
             ::chmod(name.c_str(), 0777);
         }},
        {"a link to another directory",
         [](const std::string& name, const std::string& target) { ::symlink(target.c_str(), name.c_str()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(ours);
        c.plant(ours, elsewhere);
        FileUtils::destroyInstance();
        std::string path = FileUtils::getInstance()->getWritablePath();
        ASSERT_FALSE(path.empty());
        EXPECT_NE(path, ours + "/");
        EXPECT_EQ(path.rfind(ours + "-", 0), 0u) << path;
        std::string dir = path.substr(0, path.size() - 1);
        EXPECT_TRUE(S_ISDIR(modeOf(dir)));
        EXPECT_EQ(modeOf(dir) & 0777, 0700u);
        EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    }
}

// No HOME, no XDG_DATA_HOME and no password entry: only a user id without
// an account gets there, so the case runs as root in a child that drops to
// such an id.
TEST_F(WritablePathTest, WithoutAnyHomeTheStoreGoesToAPrivateTemporaryFolderNotTheCurrentDirectory)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run as a user without an account";
    uid_t nobody = 2147480001;
    while (::getpwuid(nobody))
        ++nobody;
    const std::string temporary = root + "/tmp";
    const std::string startedIn = root + "/started-in";
    ASSERT_EQ(::mkdir(temporary.c_str(), 01777), 0);
    ASSERT_EQ(::mkdir(startedIn.c_str(), 0777), 0);
    ::chmod(temporary.c_str(), 01777);
    ::chmod(startedIn.c_str(), 0777);
    ::chmod(root.c_str(), 0755);

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("TMPDIR", temporary.c_str(), 1);
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0 || ::chdir(startedIn.c_str()) != 0)
            ::_exit(2);
        FileUtils::destroyInstance();
        cocos2d::UserDefault::destroyInstance();
        bool saved = cocos2d::UserDefault::getInstance()->setStringForKey("k", "v");
        ::_exit(saved ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    EXPECT_TRUE(std::filesystem::is_empty(startedIn));
    const std::string ours = temporary + "/tessivar-" + std::to_string(nobody);
    EXPECT_EQ(modeOf(ours) & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::is_regular_file(ours + "/settings.txt"));
}

} // namespace
