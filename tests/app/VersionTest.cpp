#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "AppFixture.h"
#include "app/SettingsStore.h"
#include "app/Version.h"
#include "resources/Levels.h"

TEST(ParseVersionTest, ReadsNumbersAndTag)
{
    struct Case {
        const char* text;
        int32_t major, minor, patch;
        const char* tag;
    };
    const Case cases[] = {
        {"1.1.5", 1, 1, 5, ""},
        {"1.2.0-beta", 1, 2, 0, "beta"},
        {"1.1.5-rc 2", 1, 1, 5, "rc"},
        {"2.0.0 ~;_:nightly", 2, 0, 0, "nightly"},
        {"1.1.5+x", 1, 1, 5, ""}, // '+' is no separator
        {"1.1", 1, 1, 0, ""},
        {"7", 7, 0, 0, ""},
        {"", 0, 0, 0, ""},
        {"unknown", 0, 0, 0, ""},
        {"v1.2.3", 0, 0, 0, ""},
        {"-1.2.3", -1, 2, 3, ""},
        {"99999999999.0.1", 2147483647, 0, 1, ""},
        {"1.0.0-", 1, 0, 0, ""},
    };
    for (const Case& c : cases) {
        Version v = parseVersion(c.text);
        EXPECT_EQ(v.major, c.major) << c.text;
        EXPECT_EQ(v.minor, c.minor) << c.text;
        EXPECT_EQ(v.patch, c.patch) << c.text;
        EXPECT_EQ(v.tag, c.tag) << c.text;
    }
    EXPECT_EQ(parseVersion("1.0.0-" + std::string(100, 'x')).tag.size(), 63u);
}

TEST(ParseVersionTest, OlderComparesMajorThenMinorThenPatch)
{
    auto older = [](const char* a, const char* b) { return isOlderVersion(parseVersion(a), parseVersion(b)); };
    EXPECT_TRUE(older("1.0.9", "1.1.0"));
    EXPECT_TRUE(older("1.1.2", "1.1.3"));
    EXPECT_TRUE(older("", "1.0.0"));
    EXPECT_FALSE(older("1.1.3", "1.1.3"));
    EXPECT_FALSE(older("2.0.0", "1.1.0")); // a later build is never older
    EXPECT_FALSE(older("1.2.0", "1.1.3"));
    EXPECT_TRUE(older("1.1.3-a", "1.1.4-a"));
    EXPECT_FALSE(older("1.1.3-b", "1.1.3-a")); // tags are not compared
}

namespace {

class MigrationTest : public ProfileFixture {
protected:
    int handlerCalls = 0;
    std::string seenPrevious = "(not called)";

    // What the application does at launch.
    void launch()
    {
        checkVersion([this](std::string previous, std::string current) {
            ++handlerCalls;
            seenPrevious = previous;
            migrateSaveData(parseVersion(previous), parseVersion(current));
        });
    }
};

} // namespace

TEST_F(MigrationTest, FirstRunRecordsTheVersionOnly)
{
    launch();
    EXPECT_EQ(handlerCalls, 1);
    EXPECT_EQ(seenPrevious, "");
    EXPECT_EQ(SettingsStore::getString("current_version", ""), "1.1.5");
    EXPECT_EQ(SettingsStore::getString("previous_version", "absent"), "absent");
    EXPECT_EQ(SettingsStore::getInt("plasma_count", 0), 0);
    EXPECT_FALSE(LEVEL_BASICS.isCompleted());

    handlerCalls = 0;
    relaunch();
    launch(); // the same version again: nothing happens
    EXPECT_EQ(handlerCalls, 0);
    EXPECT_EQ(SettingsStore::getString("previous_version", "absent"), "absent");
}

TEST_F(MigrationTest, StepsRunByTheStoredVersion)
{
    struct Case {
        const char* stored;
        bool tutorialAndPlasma; // the 1.1.0 step
        bool hizurakuRepair;    // the 1.1.3 step
        const char* previous;   // what previous_version holds afterwards
    };
    const Case cases[] = {
        {"0.9.9", false, false, "0.9.9"},
        {"1.0.0", true, true, "1.0.0"},
        {"1.0.2", true, true, "1.0.2"},
        {"1.1.0", false, true, "1.1.0"},
        {"1.1.1", false, true, "1.1.1"},
        {"1.1.3", false, false, "1.1.3"},
        {"1.1.4", false, false, "1.1.4"},
        {"1.1.5-rc 2", false, false, "1.1.5-rc"}, // a string reads back as its first word
        {"2.0.0", false, false, "2.0.0"},          // a downgrade keeps the player's progress
        {"garbage", false, false, "garbage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TearDown(); // a fresh profile per case
        SetUp();
        handlerCalls = 0;
        SettingsStore::setString("current_version", c.stored);
        SettingsStore::setInt("plasma_count", 123);
        LEVEL_REISHI.markCompleted(); // credits KOZUKU once
        SettingsStore::setInt("u_grp.tessivar.infect_race_normal.bin", 0); // as older builds left it
        SettingsStore::setBool("c_grp.tessivar.infect_race_normal.bin", true);

        launch();
        EXPECT_EQ(handlerCalls, 1);
        EXPECT_EQ(SettingsStore::getString("current_version", ""), "1.1.5");
        EXPECT_EQ(SettingsStore::getString("previous_version", ""), c.previous);

        EXPECT_EQ(SettingsStore::getInt("plasma_count", 0), c.tutorialAndPlasma ? 400 : 123);
        for (const Level* level : WORLD_TUTORIAL.getLevels())
            EXPECT_EQ(level->isCompleted(), c.tutorialAndPlasma) << level->getTitle();
        EXPECT_EQ(LEVEL_SURVIVAL.arePredecessorsCompleted(), c.tutorialAndPlasma);
        EXPECT_EQ(LEVEL_VETATI.isUnlocked(), true);
        EXPECT_EQ(LEVEL_NEQUIR.isUnlocked(), c.tutorialAndPlasma);
        EXPECT_EQ(LEVEL_GLORAT.isUnlocked(), c.tutorialAndPlasma);
        EXPECT_FALSE(LEVEL_INTISS.isUnlocked()); // the last Solumeri level keeps its lock
        EXPECT_FALSE(LEVEL_FIERRO.isUnlocked());

        // KOZUKU follows a completed level and lacked its credit; CHAREN
        // follows KOZUKU (completed) too; DAGATO follows an unfinished level.
        EXPECT_EQ(LEVEL_KOZUKU.arePredecessorsCompleted(), c.hizurakuRepair);
        EXPECT_EQ(LEVEL_CHAREN.arePredecessorsCompleted(), c.hizurakuRepair);
        EXPECT_FALSE(LEVEL_DAGATO.arePredecessorsCompleted());
        EXPECT_EQ(SettingsStore::getInt("u_grp.tessivar.infect_barrier.bin", 0), 0); // REISHI needs none
    }
}

TEST_F(MigrationTest, InterruptedMigrationRunsAgainNextLaunch)
{
    SettingsStore::setString("current_version", "1.0.2");
    EXPECT_THROW(checkVersion([](std::string, std::string) { throw std::runtime_error("power cut"); }),
                 std::runtime_error);
    EXPECT_EQ(SettingsStore::getString("current_version", ""), "1.0.2");
    EXPECT_EQ(SettingsStore::getString("previous_version", "absent"), "absent");

    relaunch();
    launch();
    EXPECT_EQ(seenPrevious, "1.0.2");
    EXPECT_EQ(SettingsStore::getInt("plasma_count", 0), 400);

    // Without a handler the versions are still recorded.
    SettingsStore::setString("current_version", "1.1.4");
    checkVersion(nullptr);
    EXPECT_EQ(SettingsStore::getString("current_version", ""), "1.1.5");
    EXPECT_EQ(SettingsStore::getString("previous_version", ""), "1.1.4");
}
