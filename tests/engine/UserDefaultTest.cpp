#include "FileUtils.h"
#include "UserDefault.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using cocos2d::UserDefault;

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets its own writable directory and a fresh store.
class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/tessivar-store-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ::setenv("TESSIVAR_WRITABLE_PATH", dir.c_str(), 1);
        UserDefault::destroyInstance();
    }
    void TearDown() override
    {
        UserDefault::destroyInstance();
        ::setenv("TESSIVAR_WRITABLE_PATH", "", 1);
        std::string cmd = "rm -rf '" + dir + "'";
        (void)std::system(cmd.c_str());
    }
    UserDefault* reload()
    {
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
    std::vector<std::string> filesInDir()
    {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(dir.c_str())) {
            while (dirent* e = ::readdir(d))
                if (e->d_name[0] != '.')
                    names.push_back(e->d_name);
            ::closedir(d);
        }
        return names;
    }
    std::string dir;
};

TEST_F(UserDefaultTest, ValuesSurviveAReload)
{
    const std::pair<std::string, std::string> entries[] = {
        {"plain", "value"},
        {"k=with=equals", "v=also"},
        {"#looks like a comment", "line\nbreak\r\tand\\backslash"},
        {"unicode \xc3\xa9", std::string("nul\0inside", 10)},
        {"empty", ""},
        {"", "empty key"},
    };
    UserDefault* store = UserDefault::getInstance();
    EXPECT_EQ(store->getFilePath(), dir + "/settings.txt");
    for (const auto& e : entries)
        store->setStringForKey(e.first.c_str(), e.second);
    store->setStringForKey("plain", "changed");

    store = reload();
    for (const auto& e : entries) {
        SCOPED_TRACE(e.first);
        EXPECT_EQ(store->getStringForKey(e.first.c_str(), "default"), e.first == "plain" ? "changed" : e.second);
    }
    EXPECT_EQ(store->getStringForKey("absent", "fallback"), "fallback");
    EXPECT_EQ(store->getStringForKey("absent"), "");
    EXPECT_EQ(store->getStringForKey(nullptr, "fallback"), "fallback");
    // Readable by a person: one line per key.
    EXPECT_NE(readFile(store->getFilePath()).find("\nplain=changed\n"), std::string::npos);
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"settings.txt"});
}

TEST_F(UserDefaultTest, DamagedLinesCostOnlyThemselvesAndTheFileIsKeptAside)
{
    struct Case {
        const char* what;
        std::string content;
        std::vector<std::pair<std::string, std::string>> kept;
    };
    const Case cases[] = {
        {"one bad line appended", "# header\nplasma=400\nlevel\\=1=yes\nbroken \\q escape\n", {{"plasma", "400"}, {"level=1", "yes"}}},
        {"bad lines among good ones", "key=value\nno separator here\n\x01\x02garbage\nother=kept\n",
         {{"key", "value"}, {"other", "kept"}}},
        {"a torn last line", "key=value\nhalf\\", {{"key", "value"}}},
        {"a NUL byte and a raw bell", std::string("\x00\xff\n=\x07\n=\xff\n", 9), {{"", "\xff"}}},
        {"all garbage", "garbage\n\x01\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : filesInDir())
            ::unlink((dir + "/" + name).c_str());
        { std::ofstream(dir + "/settings.txt", std::ios::binary) << c.content; }

        UserDefault* store = reload();
        for (const auto& entry : c.kept)
            EXPECT_EQ(store->getStringForKey(entry.first.c_str(), "lost"), entry.second) << entry.first;
        EXPECT_EQ(store->getStringForKey("no separator here", "absent"), "absent");

        // The file as it was is kept aside, byte for byte.
        std::vector<std::string> kept;
        for (const std::string& name : filesInDir())
            if (name.rfind("settings.txt.damaged-", 0) == 0)
                kept.push_back(name);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(readFile(dir + "/" + kept[0]), c.content);

        // What was kept is on disk already: the next launch has it even when
        // nothing was set in between.
        store = reload();
        for (const auto& entry : c.kept)
            EXPECT_EQ(store->getStringForKey(entry.first.c_str(), "lost"), entry.second) << entry.first;
        EXPECT_EQ(filesInDir().size(), c.kept.empty() ? 1u : 2u);
    }
}

TEST_F(UserDefaultTest, AStoreFarLargerThanTheGameWritesIsKeptAsideUnread)
{
    // Lines that all read, but a megabyte and more of them.
    std::string huge;
    for (int i = 0; huge.size() <= cocos2d::FileUtils::kMaxPlayerFileSize; ++i)
        huge += "key" + std::to_string(i) + "=" + std::string(100, 'v') + "\n";
    { std::ofstream(dir + "/settings.txt", std::ios::binary) << huge; }

    UserDefault* store = reload();
    EXPECT_EQ(store->getStringForKey("key0", "default"), "default");
    std::vector<std::string> names = filesInDir();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].rfind("settings.txt.damaged-", 0), 0u) << names[0];
    EXPECT_EQ(readFile(dir + "/" + names[0]).size(), huge.size());
    EXPECT_TRUE(store->setStringForKey("key0", "fresh"));
    EXPECT_EQ(reload()->getStringForKey("key0"), "fresh");
}

TEST_F(UserDefaultTest, WritesNeverFollowALinkPlantedBesideOrInPlaceOfTheStore)
{
    char tmpl[] = "/tmp/tessivar-victim-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string elsewhere = tmpl;
    const std::string victim = elsewhere + "/precious.txt";
    const std::string temporary = dir + "/settings.txt.tmp." + std::to_string(::getpid());
    struct Case {
        const char* what;
        std::string link;
        std::string target;
    };
    const Case cases[] = {
        {"at the temporary's name", temporary, victim},
        {"at the store's own name", dir + "/settings.txt", victim},
        {"dangling at the temporary's name", temporary, elsewhere + "/made-by-the-game.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        { std::ofstream(victim) << "precious"; }
        ::unlink(c.link.c_str());
        ASSERT_EQ(::symlink(c.target.c_str(), c.link.c_str()), 0);

        UserDefault* store = reload();
        EXPECT_TRUE(store->setStringForKey("plasma", "999"));
        EXPECT_EQ(readFile(victim), "precious") << "the write went through the link";
        EXPECT_FALSE(std::ifstream(elsewhere + "/made-by-the-game.txt").good()) << "the write went through the link";
        struct stat st;
        ASSERT_EQ(::lstat((dir + "/settings.txt").c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(reload()->getStringForKey("plasma"), "999");
        ::unlink((dir + "/settings.txt").c_str());
    }
    std::string cmd = "rm -rf '" + elsewhere + "'";
    (void)std::system(cmd.c_str());
}

TEST_F(UserDefaultTest, KillDuringWritesLeavesTheOldOrTheNewStore)
{
    UserDefault* store = UserDefault::getInstance();
    store->setStringForKey("other", "untouched");
    store->setStringForKey("k", "old");

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Large values make a torn write easy to see.
        for (int i = 0;; ++i)
            store->setStringForKey("k", "new-" + std::to_string(i) + std::string(64 * 1024, 'x' + i % 3));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    store = reload();
    std::string value = store->getStringForKey("k", "missing");
    EXPECT_EQ(store->getStringForKey("other"), "untouched");
    if (value != "old") {
        ASSERT_EQ(value.rfind("new-", 0), 0u) << value.substr(0, 40);
        size_t padding = value.find_first_of("xyz", 4);
        ASSERT_NE(padding, std::string::npos);
        EXPECT_EQ(value.size() - padding, 64u * 1024u);
    }
    // No backup: the file was never torn. The killed writer's leftover is cleared.
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"settings.txt"});
}

} // namespace
