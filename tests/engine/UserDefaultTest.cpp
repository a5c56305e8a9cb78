#include "FileUtils.h"
#include "UserDefault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <map>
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
        // CRLF ends the line as LF does; a carriage return anywhere else
        // (alone, doubled, inside a field) still costs its line, as a NUL does.
        {"stray carriage returns among CRLF lines",
         std::string("key=value\r\nbad\rline=x\r\n\r\r\ntwice=\r\r\nn\0l=x\r\nother=kept\r\n", 54),
         {{"key", "value"}, {"other", "kept"}}},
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

// A file the game wrote and an editor or a sync tool rewrote with CRLF line
// ends, or one a tool wrote that way: every value reads, nothing is set
// aside, and the next save writes LF.
TEST_F(UserDefaultTest, LinesEndingInCrlfKeepEveryValueAndTheNextSaveWritesLf)
{
    const std::map<std::string, std::string> entries = {
        {"plasma_count", "1200"},
        {"k=with=equals", "v=also"},
        {"#looks like a comment", "line\nbreak\r\nand\\backslash\\"},
        {"unicode \xc3\xa9", std::string("nul\0inside", 10)},
        {"empty", ""},
        {"", "empty key"},
    };
    UserDefault* store = UserDefault::getInstance();
    for (const auto& e : entries)
        store->setStringForKey(e.first.c_str(), e.second);
    std::string crlf;
    for (char c : readFile(store->getFilePath()))
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ASSERT_EQ(crlf.find("\r\r"), std::string::npos) << "the game wrote a raw carriage return";

    struct Case {
        const char* what;
        std::string content;
        std::map<std::string, std::string> kept;
    };
    const std::map<std::string, std::string> settings = {
        {"plasma_count", "1200"}, {"sfx_volume", "2"}, {"music_volume", "0"}};
    const Case cases[] = {
        {"the game's file with every line end turned into CRLF", crlf, entries},
        {"a tool's file without the header", "plasma_count=1200\r\nsfx_volume=2\r\nmusic_volume=0\r\n", settings},
        {"line ends of both kinds, none on the last line", "plasma_count=1200\nsfx_volume=2\r\nmusic_volume=0",
         settings},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : filesInDir())
            ::unlink((dir + "/" + name).c_str());
        { std::ofstream(dir + "/settings.txt", std::ios::binary) << c.content; }

        store = reload();
        for (const auto& entry : c.kept)
            EXPECT_EQ(store->getStringForKey(entry.first.c_str(), "lost"), entry.second) << entry.first;
        EXPECT_EQ(filesInDir(), std::vector<std::string>{"settings.txt"}) << "nothing was damaged";

        ASSERT_TRUE(store->setStringForKey("screen_resolution", "1"));
        const std::string saved = readFile(dir + "/settings.txt");
        EXPECT_EQ(saved.find('\r'), std::string::npos) << saved;
        store = reload();
        for (const auto& entry : c.kept)
            EXPECT_EQ(store->getStringForKey(entry.first.c_str(), "lost"), entry.second) << entry.first;
        EXPECT_EQ(store->getStringForKey("screen_resolution"), "1");
    }
}

// Whatever keeps the store from being read, the log says so in one sentence
// with the reason in brackets, and the file is kept aside, not deleted.
TEST_F(UserDefaultTest, AStoreThatCantBeReadIsKeptAsideWithTheReasonInOneSentence)
{
    const std::string path = dir + "/settings.txt";
    std::string huge;
    while (huge.size() <= cocos2d::FileUtils::kMaxPlayerFileSize)
        huge += "key=" + std::string(100, 'v') + "\n";
    struct Case {
        const char* what;
        std::function<void()> plant;
        std::string said;
    };
    const Case cases[] = {
        {"a symbolic-link loop", [&] { ASSERT_EQ(::symlink("settings.txt", path.c_str()), 0); },
         "could not be read (too many levels of symbolic links); kept it as " + path + ".damaged-"},
        {"a directory", [&] { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); },
         "could not be read (not a regular file); kept it as " + path + ".damaged-"},
        {"far too large", [&] { std::ofstream(path, std::ios::binary) << huge; },
         "could not be read (far larger than any the game writes); kept it as " + path + ".damaged-"},
        {"damaged lines", [&] { std::ofstream(path, std::ios::binary) << "plasma_count=5\nbroken\n"; },
         "could not be read in full (damaged lines); kept it as " + path + ".damaged-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (void)std::system(("rm -rf '" + dir + "'/*").c_str());
        c.plant();
        struct stat planted;
        ASSERT_EQ(::lstat(path.c_str(), &planted), 0);

        testing::internal::CaptureStderr();
        UserDefault* store = reload();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("The settings file " + c.said), std::string::npos) << said;

        // What stood there is kept aside as it was.
        std::vector<std::string> kept;
        for (const std::string& name : filesInDir())
            if (name.rfind("settings.txt.damaged-", 0) == 0)
                kept.push_back(name);
        ASSERT_EQ(kept.size(), 1u);
        struct stat aside;
        ASSERT_EQ(::lstat((dir + "/" + kept[0]).c_str(), &aside), 0);
        EXPECT_EQ(aside.st_mode & S_IFMT, planted.st_mode & S_IFMT);
        EXPECT_EQ(aside.st_ino, planted.st_ino);
        // And the store carries on.
        EXPECT_TRUE(store->setStringForKey("plasma_count", "7"));
        EXPECT_EQ(reload()->getStringForKey("plasma_count"), "7");
    }

    // Where even the backup's name is too long for the system, the loop
    // stays where it is and the log says why, in the same shape.
    std::string deep = dir;
    while (deep.size() + 1 + 200 + std::string("/settings.txt").size() < 4090) {
        deep += "/" + std::string(200, 'd');
        ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0);
    }
    deep += "/" + std::string(4090 - deep.size() - 1 - std::string("/settings.txt").size(), 'e');
    ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0);
    const std::string deepPath = deep + "/settings.txt";
    ASSERT_EQ(deepPath.size(), 4090u);
    ASSERT_EQ(::symlink("settings.txt", deepPath.c_str()), 0);
    ::setenv("TESSIVAR_WRITABLE_PATH", deep.c_str(), 1);
    testing::internal::CaptureStderr();
    reload();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("The settings file could not be read (too many levels of symbolic links) and could not "
                        "be moved aside (file name too long)"),
              std::string::npos)
        << said;
    struct stat still;
    ASSERT_EQ(::lstat(deepPath.c_str(), &still), 0);
    EXPECT_TRUE(S_ISLNK(still.st_mode));
}

// The log names the damaged lines so that a number can't be taken for how
// many there are, and the lines that read are kept.
TEST_F(UserDefaultTest, TheLogSaysWhichLinesCantBeReadInWordsThatDontReadAsACount)
{
    // Line n is "broken" (no separator) when n is listed, "key<n>=v" otherwise.
    auto fileWithBrokenLines = [](int lines, std::vector<int> broken) {
        std::string text;
        for (int n = 1; n <= lines; ++n)
            text += std::find(broken.begin(), broken.end(), n) != broken.end() ? "broken\n"
                                                                                : "key" + std::to_string(n) + "=v\n";
        return text;
    };
    struct Case {
        const char* what;
        int lines;
        std::vector<int> broken;
        std::string said;
    };
    const Case cases[] = {
        {"one line, the fifth", 6, {5}, "(line 5)"},
        {"two lines", 6, {2, 5}, "(lines 2 and 5)"},
        {"three lines", 6, {1, 3, 5}, "(lines 1, 3 and 5)"},
        {"more than are listed", 14, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         "(12 lines, among them lines 1, 2, 3, 4, 5, 6, 7, 8, 9 and 10)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (void)std::system(("rm -rf '" + dir + "'/*").c_str());
        { std::ofstream(dir + "/settings.txt", std::ios::binary) << fileWithBrokenLines(c.lines, c.broken); }

        testing::internal::CaptureStderr();
        UserDefault* store = reload();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("has lines that can't be read " + c.said + "; they are dropped"), std::string::npos)
            << said;
        for (int n = 1; n <= c.lines; ++n) {
            const bool broken = std::find(c.broken.begin(), c.broken.end(), n) != c.broken.end();
            EXPECT_EQ(store->getStringForKey(("key" + std::to_string(n)).c_str(), "dropped"),
                      broken ? "dropped" : "v")
                << n;
        }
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
