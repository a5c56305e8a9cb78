/*
 * Checks name lookup, whole-file reads, zip members, the writable path and the size limit on a
 * player's file, using real files on disk. Each test gets its own temporary directory and a newly
 * made FileUtils, so search paths added by one test don't reach the next. The tests lay out files
 * with writeFile and writeZip, then read them back through the fixture's files pointer. Failed
 * reads are expected to show as empty results, null pointers or a result code.
 */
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
    // Binary mode keeps the bytes as given. The stream closes when the function returns, so the
    // content is on file before the caller reads it, and an existing file is replaced.
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// Points the resource root and the writable path at a fresh temporary tree
// for the length of one test, and restores the environment afterwards.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/tessivar-files-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        ::setenv("TESSIVAR_RESOURCE_ROOT", root.c_str(), 1);
        // The root is set before the old instance is dropped and a new one made, so the new one
        // can't start out with the previous test's root.
        FileUtils::destroyInstance();
        files = FileUtils::getInstance();
    }
    void TearDown() override
    {
        FileUtils::destroyInstance();
        // Emptied, not removed: the list of variables stays where it is
        // (see tests/TestEnvironment.cpp).
        ::setenv("TESSIVAR_RESOURCE_ROOT", "", 1);
        ::setenv("TESSIVAR_WRITABLE_PATH", "", 1);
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
    // The resource root is itself the first entry, and the second "gfx" adds nothing: root, gfx
    // and sfx make three. Relative paths are stored joined to the root and with a closing slash.
    ASSERT_EQ(files->getSearchPaths().size(), 3u);
    EXPECT_EQ(files->getSearchPaths()[0], root + "/");
    EXPECT_EQ(files->getSearchPaths()[1], root + "/gfx/");
    EXPECT_EQ(files->getSearchPaths()[2], root + "/sfx/");

    EXPECT_EQ(files->fullPathForFilename("a.txt"), root + "/gfx/a.txt");
    EXPECT_EQ(files->getStringFromFile("only.txt"), "only sfx");

    // A path put in front wins over the ones appended earlier.
    files->addSearchPath(root + "/sfx/", true);
    // a.txt was found in gfx above, so a result remembered from that lookup must not survive the
    // change of order. The path was also listed already, and asking for the front still has to
    // move it ahead.
    EXPECT_EQ(files->getStringFromFile("a.txt"), "from sfx");
}

TEST_F(FileUtilsTest, MissingAndAbsoluteNames)
{
    // The length is passed because the text has a zero byte inside; without it the string would
    // end after "a".
    writeFile(root + "/bytes.bin", std::string("a\0b\xff", 4));
    std::string outside = root + "/bytes.bin";

    struct Case { std::string name; bool exists; std::string fullPath; };
    // For a directory the two calls differ: it doesn't count as an existing file, yet its absolute
    // path still comes back unchanged.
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

    std::string big(300000, '\0');
    // i * 31 alone repeats every 256 bytes; i / 977 shifts the pattern as it goes, so a block
    // lost, doubled or misplaced in a long read changes the content.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 31 + i / 977);
    writeFile(root + "/big.bin", big);
    EXPECT_EQ(files->getStringFromFile("big.bin"), big);
    EXPECT_EQ(files->getStringFromFile("nope.bin"), "");
    EXPECT_EQ(files->getStringFromFile(root), "");
}

// Builds an archive with one member protected by the traditional PKWARE
// password, the way the arena packer does.
void writeZip(const std::string& path, const std::string& member, const std::string& content,
              const char* password)
{
    // A fatal assertion leaves only this helper, not the test that called it, and needs the
    // function to return void.
    int err = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(archive, nullptr);
    // With 0 as the last argument libzip neither copies nor frees the buffer, so content has to
    // stay alive until zip_close has read it.
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    ASSERT_NE(source, nullptr);
    zip_int64_t index = zip_file_add(archive, member.c_str(), source, ZIP_FL_OVERWRITE);
    ASSERT_GE(index, 0);
    if (password) {
        ASSERT_EQ(zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE, password), 0);
    }
    // libzip does the compressing, encrypting and writing in zip_close, so errors from those steps
    // show only here.
    ASSERT_EQ(zip_close(archive), 0);
}

TEST_F(FileUtilsTest, ZipMemberReadsOnlyWithTheRightPassword)
{
    std::string text(5000, 'x');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + (i * 7) % 26);
    std::string archive = root + "/level.bin";
    writeZip(archive, "level.bin", text, "secret");
    std::string plain = root + "/plain.zip";
    writeZip(plain, "doc.json", "{}", nullptr);

    ssize_t size = -1;
    // The buffer comes with its length in size, and the caller has to release it with free().
    unsigned char* data = files->getFileDataFromZip(archive, "level.bin", &size, "secret");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), static_cast<size_t>(size)), text);
    std::free(data);

    data = files->getFileDataFromZip(plain, "doc.json", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), static_cast<size_t>(size)), "{}");
    std::free(data);

    // A copy cut short in the middle, as a broken download leaves it.
    std::string whole = files->getStringFromFile(archive);
    std::string truncated = root + "/truncated.bin";
    // A zip's directory of members sits at its end, so half the file has lost it.
    writeFile(truncated, whole.substr(0, whole.size() / 2));
    std::string garbage = root + "/garbage.bin";
    writeFile(garbage, "this is not an archive at all");

    struct Case { const char* what; std::string path; std::string member; std::string password; };
    const Case failures[] = {
        {"wrong password", archive, "level.bin", "secreT"},
        {"no password", archive, "level.bin", ""},
        {"missing member", archive, "other.bin", "secret"},
        {"missing file", root + "/absent.bin", "level.bin", "secret"},
        {"truncated archive", truncated, "level.bin", "secret"},
        {"not an archive", garbage, "level.bin", "secret"},
        {"empty path", "", "level.bin", "secret"},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.what);
        // A value no failure should give, so the check for 0 shows that size is really reset and
        // not just left alone.
        size = 123;
        EXPECT_EQ(files->getFileDataFromZip(c.path, c.member, &size, c.password), nullptr);
        EXPECT_EQ(size, 0);
    }

    // The password check in the member's header passes one wrong password in
    // 256; those must still fail on the content's checksum.
    int accepted = 0;
    // At one in 256, about four of these thousand guesses get past the header's check, so the
    // checksum is put to work too.
    for (int i = 0; i < 1000; ++i) {
        data = files->getFileDataFromZip(archive, "level.bin", &size, "guess" + std::to_string(i));
        accepted += data != nullptr;
        std::free(data);
    }
    EXPECT_EQ(accepted, 0);
}

TEST_F(FileUtilsTest, WritablePathIsCreatedAndEndsWithSlash)
{
    std::string wanted = root + "/save/deeper";
    ::setenv("TESSIVAR_WRITABLE_PATH", wanted.c_str(), 1);
    // Neither save nor deeper exists yet, so the call has to create the parent as well.
    EXPECT_EQ(files->getWritablePath(), wanted + "/");
    struct stat st;
    ASSERT_EQ(::stat(wanted.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));

    // Without the override the XDG data directory holds the game's folder.
    ::setenv("TESSIVAR_WRITABLE_PATH", "", 1);
    // Copied into a string because setenv can invalidate the pointer getenv returned. A variable
    // that was unset comes back empty, which the XDG rules treat the same.
    std::string oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    ::setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
    // The path changes on the same instance, so the environment is read again on each call. EXPECT
    // is used so that a mismatch doesn't skip restoring the variable below.
    EXPECT_EQ(files->getWritablePath(), root + "/xdg/tessivar/");
    EXPECT_EQ(::stat((root + "/xdg/tessivar").c_str(), &st), 0);
    ::setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
}

TEST_F(FileUtilsTest, APlayersFileFarLargerThanTheGameWritesIsNotRead)
{
    const size_t limit = FileUtils::kMaxPlayerFileSize;
    const std::string path = root + "/settings.txt";
    struct Case {
        const char* what;
        off_t size;
        FileUtils::ReadResult expected;
    };
    const Case cases[] = {
        {"empty", 0, FileUtils::ReadResult::Read},
        {"just at the limit", static_cast<off_t>(limit), FileUtils::ReadResult::Read},
        {"one byte more", static_cast<off_t>(limit) + 1, FileUtils::ReadResult::TooLarge},
        // Sparse: takes no disk, but reading it whole took a gigabyte.
        {"a gigabyte", off_t(1) << 30, FileUtils::ReadResult::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path, "");
        // The file was just emptied, so truncate extends it with zeros to exactly the size wanted,
        // without writing them.
        ASSERT_EQ(::truncate(path.c_str(), c.size), 0);
        // The old text must be gone in every case: replaced on a read, even of an empty file, and
        // cleared when the file is too large.
        std::string data = "old";
        EXPECT_EQ(files->readRegularFile(path, data), c.expected);
        EXPECT_EQ(data.size(), c.expected == FileUtils::ReadResult::Read ? static_cast<size_t>(c.size) : 0u);
    }
    // A reader can ask for less.
    writeFile(path, "0123456789");
    std::string data;
    // The limit itself is allowed: ten bytes are too many for 9 but are read with 10.
    EXPECT_EQ(files->readRegularFile(path, data, 9), FileUtils::ReadResult::TooLarge);
    EXPECT_EQ(files->readRegularFile(path, data, 10), FileUtils::ReadResult::Read);
    EXPECT_EQ(data, "0123456789");
}

} // namespace
