#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "AppFixture.h"
#include "app/ScoreRecords.h"

namespace {

// The registry lives for the whole run, so each test uses keys of its own.
class ScoreRecordsTest : public ProfileFixture {
protected:
    std::string recordFile(const std::string& key) { return profileDir() + "/status_" + rotateKeyName(key); }
    // The stored form of a text: every byte shifted by 3.
    static std::string stored(std::string text)
    {
        for (char& c : text)
            c = static_cast<char>(static_cast<unsigned char>(c) + 3);
        return text;
    }
};

} // namespace

TEST(RotateKeyNameTest, RotatesLettersKeepingCaseAndOtherBytes)
{
    EXPECT_EQ(rotateKeyName("abc"), "nop");
    EXPECT_EQ(rotateKeyName("n"), "{");
    EXPECT_EQ(rotateKeyName("N"), "[");
    EXPECT_EQ(rotateKeyName("mozAMOZ"), "zbmNZBM");
    EXPECT_EQ(rotateKeyName("grp.tessivar.infect_spiral.bin"), "tec.grffvine.v{srpg_fcveny.ov{");
    EXPECT_EQ(rotateKeyName("3_\xc3\xa9."), "3_\xc3\xa9.");
}

TEST_F(ScoreRecordsTest, NewRecordCreatesItsFileWithZero)
{
    // Keys no level uses: the launch tests load every level's record.
    const std::string key = "grp.tessivar.new_record.bin";
    ASSERT_FALSE(std::filesystem::exists(recordFile(key)));
    ScoreRecords::ensureLoaded(false, key);
    EXPECT_EQ(ScoreRecords::get(key), 0);
    EXPECT_EQ(readFile(recordFile(key)), "\x33\x23\x33");

    // The file is named from the key with its letters rotated.
    ScoreRecords::ensureLoaded(false, "grp.tessivar.first_record.bin");
    EXPECT_EQ(readFile(profileDir() + "/status_tec.grffvine.svefg_erpbeq.ov{"), "\x33\x23\x33");
}

TEST_F(ScoreRecordsTest, FileContentsByteForByte)
{
    struct Case {
        int32_t value;
        std::string bytes;
    };
    const Case cases[] = {
        {7, "\x3A\x23\x3A"},
        {2200, "\x34\x33\x23\x35\x35\x33\x33"},
        {-7, stored("-7 -7")}, // the remainder follows the sign
        {-22, stored("-7 -22")},
        {INT_MAX, stored("7 2147483647")},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string key = "grp.tessivar.bytes_" + std::to_string(n++) + ".bin";
        ScoreRecords::ensureLoaded(false, key);
        ASSERT_EQ(ScoreRecords::get(key), 0);
        // Negative scores can't beat a new record's 0; load them from a file instead.
        if (c.value > 0) {
            EXPECT_TRUE(ScoreRecords::submitIfHigher(c.value, key));
        } else {
            writeFile(recordFile(key), c.bytes);
            ScoreRecords::ensureLoaded(true, key);
        }
        EXPECT_EQ(ScoreRecords::get(key), c.value);
        EXPECT_EQ(readFile(recordFile(key)), c.bytes) << c.value;
    }
}

TEST_F(ScoreRecordsTest, BestScoresPersistAndOnlyRise)
{
    const std::string key = "grp.tessivar.persist.bin";
    ScoreRecords::ensureLoaded(false, key);
    EXPECT_TRUE(ScoreRecords::submitIfHigher(2800, key));
    EXPECT_FALSE(ScoreRecords::submitIfHigher(2800, key)); // equal: nothing written
    EXPECT_FALSE(ScoreRecords::submitIfHigher(100, key));
    EXPECT_EQ(readFile(recordFile(key)), stored("10 2800"));

    // Once loaded, a record is read again only when forced.
    writeFile(recordFile(key), stored("10 3100"));
    ScoreRecords::ensureLoaded(false, key);
    EXPECT_EQ(ScoreRecords::get(key), 2800);
    ScoreRecords::ensureLoaded(true, key);
    EXPECT_EQ(ScoreRecords::get(key), 3100);
}

TEST_F(ScoreRecordsTest, UnloadedKeysReadZeroAndAcceptNothing)
{
    const std::string key = "grp.tessivar.never_loaded.bin";
    writeFile(recordFile(key), stored("0 4500"));
    EXPECT_EQ(ScoreRecords::get(key), 0);
    EXPECT_FALSE(ScoreRecords::submitIfHigher(9000, key));
    EXPECT_EQ(readFile(recordFile(key)), stored("0 4500"));
}

TEST_F(ScoreRecordsTest, DamagedFilesAreKeptAsideAndRewrittenFromMemory)
{
    // A record with a valid first line, padded far past any record's size.
    const std::string huge = stored("10 2200") + "\n" + std::string(cocos2d::FileUtils::kMaxPlayerFileSize, 'x');
    struct Case {
        const char* what;
        std::string bytes;
        int32_t expectedValue;
        std::string expectedFile;
        bool keptAside;
    };
    const Case cases[] = {
        {"check does not match", stored("4 7"), 0, stored("0 0"), true},
        {"one word", stored("2200"), 0, stored("0 0"), true},
        {"three words", stored("10 2200 1"), 0, stored("0 0"), true},
        {"empty", "", 0, stored("0 0"), false},
        {"two words that are not numbers", stored("ab cd"), 0, stored("ab cd"), false},
        {"good line then more", stored("10 2200") + "\n" + "junk", 2200, stored("10 2200") + "\n" + "junk", false},
        {"binary garbage", std::string("\x00\xff\x80", 3), 0, stored("0 0"), true},
        {"far larger than a record", huge, 0, stored("0 0"), true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string key = "grp.tessivar.damaged_" + std::to_string(n++) + ".bin";
        writeFile(recordFile(key), c.bytes);
        ScoreRecords::ensureLoaded(false, key);
        EXPECT_EQ(ScoreRecords::get(key), c.expectedValue);
        EXPECT_EQ(readFile(recordFile(key)), c.expectedFile);
        std::vector<std::string> kept = namesStartingWith("status_" + rotateKeyName(key) + ".damaged-");
        ASSERT_EQ(kept.size(), c.keptAside ? 1u : 0u);
        if (c.keptAside) {
            EXPECT_EQ(readFile(profileDir() + "/" + kept[0]), c.bytes) << "the damaged record was not kept as it was";
        }
    }

    // A loaded best score survives a damaged file: the file gets it back.
    const std::string key = "grp.tessivar.damaged_later.bin";
    ScoreRecords::ensureLoaded(false, key);
    ASSERT_TRUE(ScoreRecords::submitIfHigher(5500, key));
    writeFile(recordFile(key), "garbage");
    ScoreRecords::ensureLoaded(true, key);
    EXPECT_EQ(ScoreRecords::get(key), 5500);
    EXPECT_EQ(readFile(recordFile(key)), stored("10 5500"));
    EXPECT_EQ(namesStartingWith("status_" + rotateKeyName(key) + ".damaged-").size(), 1u);
}

TEST_F(ScoreRecordsTest, ABestNotYetWrittenOutlivesARereadOfALowerOne)
{
    const std::string key = "grp.tessivar.unsaved_best.bin";
    ScoreRecords::ensureLoaded(false, key);
    ASSERT_TRUE(ScoreRecords::submitIfHigher(700, key));
    // The disk refuses the next best: still a new best, the session keeps it.
    const std::string blocker = recordFile(key) + ".tmp." + std::to_string(::getpid());
    std::filesystem::create_directory(blocker);
    EXPECT_TRUE(ScoreRecords::submitIfHigher(900, key));
    EXPECT_EQ(readFile(recordFile(key)), stored("10 700"));
    std::filesystem::remove(blocker);

    // Read again (as the results screen does): the file's 700 does not undo
    // it, and the file gets it now that it can be written.
    ScoreRecords::ensureLoaded(true, key);
    EXPECT_EQ(ScoreRecords::get(key), 900);
    EXPECT_EQ(readFile(recordFile(key)), stored("0 900"));

    // A higher best in the file (put there from outside) wins over memory.
    writeFile(recordFile(key), stored("0 1200"));
    ScoreRecords::ensureLoaded(true, key);
    EXPECT_EQ(ScoreRecords::get(key), 1200);
    EXPECT_FALSE(ScoreRecords::submitIfHigher(1000, key));
}

TEST_F(ScoreRecordsTest, WritesReplaceTheFileWholeOrLeaveItUntouched)
{
    const std::string key = "grp.tessivar.atomic.bin";
    ScoreRecords::ensureLoaded(false, key);
    ASSERT_TRUE(ScoreRecords::submitIfHigher(1600, key));

    // No temporary files are left beside the record.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(profileDir()))
        files += entry.path().filename().string().rfind("status_", 0) == 0;
    EXPECT_EQ(files, 1);

    // Something that can't be replaced stands where the record goes: the
    // write fails and leaves it untouched; the best still rises.
    const std::string blocked = "grp.tessivar.blocked.bin";
    ScoreRecords::ensureLoaded(false, blocked);
    std::filesystem::remove(recordFile(blocked));
    std::filesystem::create_directory(recordFile(blocked));
    std::filesystem::create_directory(recordFile(blocked) + "/keep");
    EXPECT_TRUE(ScoreRecords::submitIfHigher(3000, blocked)) << "a new best, kept or not";
    EXPECT_EQ(ScoreRecords::get(blocked), 3000); // still shown this session
    EXPECT_TRUE(std::filesystem::is_directory(recordFile(blocked) + "/keep"));
    files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(profileDir()))
        files += entry.path().filename().string().rfind("status_", 0) == 0;
    EXPECT_EQ(files, 2); // the record and the blocked one: no leftover
}

namespace {

// Opens nothing more until the guard ends: every open fails with "too many
// open files", as on a system that ran out of descriptors.
class NoMoreFiles {
public:
    NoMoreFiles()
    {
        ::getrlimit(RLIMIT_NOFILE, &_saved);
        int lowestFree = ::dup(0);
        ::close(lowestFree);
        rlimit tight = _saved;
        tight.rlim_cur = static_cast<rlim_t>(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &tight);
    }
    ~NoMoreFiles() { ::setrlimit(RLIMIT_NOFILE, &_saved); }

private:
    rlimit _saved{};
};

} // namespace

TEST_F(ScoreRecordsTest, ARecordThatCannotBeReadIsNeverWrittenOver)
{
    const std::string key = "grp.tessivar.unreadable.bin";
    writeFile(recordFile(key), stored("10 2200"));
    {
        NoMoreFiles exhausted;
        ScoreRecords::ensureLoaded(false, key);
    }
    EXPECT_EQ(readFile(recordFile(key)), stored("10 2200")) << "the stored best was replaced";
    EXPECT_EQ(ScoreRecords::get(key), 0); // unknown for now

    // A lower score later in the run: the file is read again first, so the
    // stored best holds and nothing is written.
    EXPECT_FALSE(ScoreRecords::submitIfHigher(500, key));
    EXPECT_EQ(ScoreRecords::get(key), 2200);
    EXPECT_EQ(readFile(recordFile(key)), stored("10 2200"));
    EXPECT_TRUE(ScoreRecords::submitIfHigher(3000, key));
    EXPECT_EQ(readFile(recordFile(key)), stored("0 3000"));

    // Still unreadable when the new best comes: the session shows it, the
    // file keeps what it had.
    const std::string locked = "grp.tessivar.unreadable_still.bin";
    writeFile(recordFile(locked), stored("10 2200"));
    {
        NoMoreFiles exhausted;
        ScoreRecords::ensureLoaded(false, locked);
        EXPECT_TRUE(ScoreRecords::submitIfHigher(100, locked)) << "a new best of the session";
    }
    EXPECT_EQ(ScoreRecords::get(locked), 100);
    EXPECT_EQ(readFile(recordFile(locked)), stored("10 2200"));
    // The menus' next look reads it once it can be read.
    ScoreRecords::ensureLoaded(false, locked);
    EXPECT_EQ(ScoreRecords::get(locked), 2200);
}

TEST_F(ScoreRecordsTest, ASpecialFileInPlaceOfARecordIsMovedAsideWithoutBlocking)
{
    int n = 0;
    for (const SpecialFile& special : specialFiles()) {
        SCOPED_TRACE(special.what);
        const std::string key = "grp.tessivar.special_" + std::to_string(n++) + ".bin";
        const std::string name = "status_" + rotateKeyName(key);
        special.make(recordFile(key));
        EXPECT_TRUE(finishesWithin(3, [&] {
            ScoreRecords::ensureLoaded(false, key);
            return ScoreRecords::get(key) == 0 && ScoreRecords::submitIfHigher(700, key);
        }));
        // The record starts afresh in a file of its own; what stood there is kept.
        ASSERT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(recordFile(key))));
        EXPECT_EQ(readFile(recordFile(key)), stored("10 700"));
        std::vector<std::string> kept = namesStartingWith(name + ".damaged-");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(std::filesystem::symlink_status(profileDir() + "/" + kept[0]).type(), special.type);
    }
}

TEST_F(ScoreRecordsTest, TemporariesOfKilledWritesAreRemovedAtStart)
{
    const std::string key = "grp.tessivar.leftovers.bin";
    const std::string name = "status_" + rotateKeyName(key);
    const std::string dead = std::to_string(endedProcessId());
    const std::string alive = std::to_string(::getppid());
    writeFile(profileDir() + "/" + name + ".tmp." + dead, stored("0 0"));
    writeFile(profileDir() + "/settings.txt.tmp." + dead, "half a store");
    // A game still running (another instance) and files that only look alike stay.
    writeFile(profileDir() + "/" + name + ".tmp." + alive, stored("0 0"));
    writeFile(profileDir() + "/notes.tmp.txt", "mine");

    ScoreRecords::ensureLoaded(false, key); // the first use of the profile at start
    EXPECT_TRUE(namesStartingWith(name + ".tmp." + dead).empty());
    EXPECT_TRUE(namesStartingWith("settings.txt.tmp.").empty());
    EXPECT_EQ(namesStartingWith(name + ".tmp.").size(), 1u);
    EXPECT_EQ(namesStartingWith("notes.tmp.txt").size(), 1u);
}
