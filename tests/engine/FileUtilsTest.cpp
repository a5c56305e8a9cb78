#include "FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

using cocos2d::FileUtils;

namespace {

void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// Points the resource root and the writable path at a fresh temporary tree
// for the length of one test, and restores the environment afterwards.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/tessivar-files-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        ::setenv("TESSIVAR_RESOURCE_ROOT", root.c_str(), 1);
        FileUtils::destroyInstance();
        files = FileUtils::getInstance();
    }
    void TearDown() override
    {
        FileUtils::destroyInstance();
        ::unsetenv("TESSIVAR_RESOURCE_ROOT");
        ::unsetenv("TESSIVAR_WRITABLE_PATH");
        std::string cmd = "rm -rf '" + root + "'";
        (void)std::system(cmd.c_str());
    }
    std::string root;
    FileUtils* files = nullptr;
};

TEST_F(FileUtilsTest, SearchPathsResolveBareNamesInOrder)
{
    ::mkdir((root + "/gfx").c_str(), 0755);
    ::mkdir((root + "/sfx").c_str(), 0755);
    writeFile(root + "/gfx/a.txt", "from gfx");
    writeFile(root + "/sfx/a.txt", "from sfx");
    writeFile(root + "/sfx/only.txt", "only sfx");

    files->addSearchPath("gfx");
    files->addSearchPath("sfx");
    files->addSearchPath("gfx"); // listed once
    ASSERT_EQ(files->getSearchPaths().size(), 3u);
    EXPECT_EQ(files->getSearchPaths()[0], root + "/");
    EXPECT_EQ(files->getSearchPaths()[1], root + "/gfx/");
    EXPECT_EQ(files->getSearchPaths()[2], root + "/sfx/");

    EXPECT_EQ(files->fullPathForFilename("a.txt"), root + "/gfx/a.txt");
    EXPECT_EQ(files->getStringFromFile("only.txt"), "only sfx");

    // A path put in front wins over the ones appended earlier.
    files->addSearchPath(root + "/sfx/", true);
    EXPECT_EQ(files->getStringFromFile("a.txt"), "from sfx");
}

TEST_F(FileUtilsTest, MissingAndAbsoluteNames)
{
    writeFile(root + "/bytes.bin", std::string("a\0b\xff", 4));
    std::string outside = root + "/bytes.bin";

    struct Case { std::string name; bool exists; std::string fullPath; };
    const Case cases[] = {
        {"bytes.bin", true, outside},
        {outside, true, outside},      // absolute paths pass through
        {"nope.bin", false, ""},
        {"", false, ""},
        {root, false, root},          // a directory is not a file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files->isFileExist(c.name), c.exists);
        EXPECT_EQ(files->fullPathForFilename(c.name), c.fullPath);
    }

    std::vector<unsigned char> data = files->getDataFromFile("bytes.bin");
    EXPECT_EQ(data, (std::vector<unsigned char>{'a', 0, 'b', 0xff}));
    EXPECT_TRUE(files->getDataFromFile("nope.bin").empty());
    EXPECT_EQ(files->getStringFromFile("nope.bin"), "");
    EXPECT_EQ(files->getStringFromFile(root), "");
}

} // namespace
