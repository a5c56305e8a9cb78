/*
 * Checks that settings come back after a relaunch, that absent or unreadable ones give the
 * caller's default, and that the store's file shows neither keys nor values in plain text. Reads
 * right after a set show what the session holds; reads after relaunch() show what reached the
 * disk. Write failures are provoked by a directory standing at the temporary path of the next
 * write, and removing it lets writes succeed again. Best scores report their failed writes to the
 * same handler as settings, so the last test uses both.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

#include "AppFixture.h"
#include "UserDefault.h"
#include "app/ScoreRecords.h"
#include "app/SettingsStore.h"

namespace {

class SettingsStoreTest : public ProfileFixture {
protected:
    // Puts a raw stored text under a key, as an edited or foreign store would.
    void storeRaw(const char* key, const std::string& stored)
    {
        // Only the key is encoded, so that the getters find the entry; the value goes in as given,
        // which lets a test plant text that no setter would produce.
        cocos2d::UserDefault::getInstance()->setStringForKey(SettingsStore::encode(key).c_str(), stored);
    }
    std::string storedFile() { return readFile(cocos2d::UserDefault::getInstance()->getFilePath()); }
};

} // namespace

TEST_F(SettingsStoreTest, ValuesSurviveARelaunch)
{
    SettingsStore::setBool("fullscreen_enabled", false);
    SettingsStore::setBool("c_grp.tessivar.infect_spiral.bin", true);
    SettingsStore::setInt("screen_resolution", 2);
    SettingsStore::setInt("plasma_count", -25);
    SettingsStore::setInt("big", INT_MAX);
    SettingsStore::setInt("small", INT_MIN);
    SettingsStore::setString("current_version", "1.1.5");
    SettingsStore::setString("spaced", "rc 2");
    SettingsStore::setString("empty", "");
    relaunch();

    // Each default below differs from the expected result, so a setting lost in the relaunch can't
    // pass by falling back to it.
    EXPECT_FALSE(SettingsStore::getBool("fullscreen_enabled", true));
    EXPECT_TRUE(SettingsStore::getBool("c_grp.tessivar.infect_spiral.bin", false));
    EXPECT_EQ(SettingsStore::getInt("screen_resolution", 0), 2);
    EXPECT_EQ(SettingsStore::getInt("plasma_count", 0), -25);
    EXPECT_EQ(SettingsStore::getInt("big", 0), INT_MAX);
    EXPECT_EQ(SettingsStore::getInt("small", 0), INT_MIN);
    EXPECT_EQ(SettingsStore::getString("current_version", ""), "1.1.5");
    EXPECT_EQ(SettingsStore::getString("spaced", ""), "rc"); // first word only
    // A stored empty text is a value of its own and must not be taken for an absent key.
    EXPECT_EQ(SettingsStore::getString("empty", "unknown"), "");
}

TEST_F(SettingsStoreTest, AbsentKeysGiveEachCallersDefault)
{
    EXPECT_EQ(SettingsStore::getString("current_version", ""), "");
    // The same key is read with another default: a getter that stored the first caller's default
    // would return it here.
    EXPECT_EQ(SettingsStore::getString("current_version", "unknown"), "unknown");
    EXPECT_TRUE(SettingsStore::getBool("sfx_enabled", true));
    EXPECT_FALSE(SettingsStore::getBool("sfx_enabled", false));
    EXPECT_EQ(SettingsStore::getInt("sfx_volume", -1), -1);
    EXPECT_EQ(SettingsStore::getInt("sfx_volume", 3), 3);
}

TEST_F(SettingsStoreTest, StoreFileHidesKeysAndValuesDeterministically)
{
    // Settings are looked up by their encoded key, so the same key must give the same text each
    // time; otherwise a stored value could not be found again.
    EXPECT_EQ(SettingsStore::encode("plasma_count"), SettingsStore::encode("plasma_count"));
    EXPECT_NE(SettingsStore::encode("plasma_count"), SettingsStore::encode("plasma_counT"));
    EXPECT_EQ(SettingsStore::decode(SettingsStore::encode("grp.tessivar.survival_heart.bin")),
              "grp.tessivar.survival_heart.bin");
    EXPECT_EQ(SettingsStore::encode(""), "");
    EXPECT_EQ(SettingsStore::decode(""), "");

    SettingsStore::setInt("plasma_count", 4242);
    SettingsStore::setString("current_version", "1.1.5");
    SettingsStore::setString("empty", "");
    std::string file = storedFile();
    EXPECT_EQ(file.find("plasma_count"), std::string::npos);
    EXPECT_EQ(file.find("4242"), std::string::npos);
    EXPECT_EQ(file.find("current_version"), std::string::npos);
    EXPECT_EQ(file.find("1.1.5"), std::string::npos);

    auto* store = cocos2d::UserDefault::getInstance();
    std::regex base64("[A-Za-z0-9+/]+=*");
    std::string storedKey = SettingsStore::encode("plasma_count");
    EXPECT_TRUE(std::regex_match(storedKey, base64)) << storedKey;
    // The pattern needs at least one character, so the empty fallback makes a missing entry fail
    // the match.
    EXPECT_TRUE(std::regex_match(store->getStringForKey(storedKey.c_str(), ""), base64));
    // An empty value is kept as the empty text, not enciphered.
    EXPECT_EQ(store->getStringForKey(SettingsStore::encode("empty").c_str(), "absent"), "");
}

TEST_F(SettingsStoreTest, UnreadableStoredValuesGiveTheDefault)
{
    struct Case {
        const char* what;
        std::string stored;
        int expectedInt;
        bool expectedBool;
        std::string expectedString;
    };
    // Each stored text is read through all three getters. Int takes a leading number, so "12abc"
    // gives 12, but a number out of range gives the default 7 and is not clamped. String takes the
    // first word: "  -3" gives "-3", and blanks alone give "", not "dflt", because the text itself
    // could be deciphered. With true as the default, only "0" makes the bool false.
    const Case cases[] = {
        {"not Base64", "!!not base64!!", 7, true, "dflt"},
        {"Base64 but no cipher", "QUJD", 7, true, "dflt"},
        {"Base64 of random bytes", "3q2+7w==", 7, true, "dflt"},
        {"a word", SettingsStore::encode("abc"), 7, true, "abc"},
        {"a number with a tail", SettingsStore::encode("12abc"), 12, true, "12abc"},
        {"blanks before a number", SettingsStore::encode("  -3"), -3, true, "-3"},
        {"out of int range", SettingsStore::encode("99999999999"), 7, true, "99999999999"},
        {"bool other than 0 or 1", SettingsStore::encode("2"), 2, true, "2"},
        {"zero", SettingsStore::encode("0"), 0, false, "0"},
        {"only blanks", SettingsStore::encode("   "), 7, true, ""},
    };
    for (const Case& c : cases) {
        storeRaw("int", c.stored);
        storeRaw("bool", c.stored);
        storeRaw("string", c.stored);
        EXPECT_EQ(SettingsStore::getInt("int", 7), c.expectedInt) << c.what;
        EXPECT_EQ(SettingsStore::getBool("bool", true), c.expectedBool) << c.what;
        EXPECT_EQ(SettingsStore::getString("string", "dflt"), c.expectedString) << c.what;
    }
    // An undecodable text decodes to "", just as the empty text does, yet the getters treat them
    // differently: a stored "QUJD" gives the default, a stored "" gives "".
    EXPECT_EQ(SettingsStore::decode("!!not base64!!"), "");
    EXPECT_EQ(SettingsStore::decode("QUJD"), "");
}

TEST_F(SettingsStoreTest, ASettingWhoseWriteFailedIsWrittenAgainAndTheSetterSaysSo)
{
    ASSERT_TRUE(SettingsStore::setInt("plasma_count", 100));
    // Something in the way of the store's next write, as a full disk would be.
    const std::string blocker =
        cocos2d::UserDefault::getInstance()->getFilePath() + ".tmp." + std::to_string(::getpid());
    std::filesystem::create_directory(blocker);

    EXPECT_FALSE(SettingsStore::setInt("plasma_count", 40)) << "a payment reported written but lost";
    EXPECT_EQ(SettingsStore::getInt("plasma_count", 0), 40); // this run goes on with it
    EXPECT_FALSE(SettingsStore::setBool("fullscreen_enabled", false));
    EXPECT_FALSE(SettingsStore::setString("current_version", "1.1.5"));

    std::filesystem::remove(blocker);
    // The same value again is not "already on disk": it is written now.
    EXPECT_TRUE(SettingsStore::setInt("plasma_count", 40));
    relaunch();
    EXPECT_EQ(SettingsStore::getInt("plasma_count", 0), 40);
    // Neither this setting nor the version was set again after its failure: the one successful
    // setInt wrote them along with the count.
    EXPECT_FALSE(SettingsStore::getBool("fullscreen_enabled", true));
    EXPECT_EQ(SettingsStore::getString("current_version", ""), "1.1.5");

    // After a failure, a write of any other setting saves the lost one too.
    std::filesystem::create_directory(blocker);
    EXPECT_FALSE(SettingsStore::setInt("plasma_count", 15));
    std::filesystem::remove(blocker);
    EXPECT_TRUE(SettingsStore::setBool("enter_settings_screen", true));
    relaunch();
    EXPECT_EQ(SettingsStore::getInt("plasma_count", 0), 15);
}

TEST_F(SettingsStoreTest, ASpecialFileInPlaceOfTheStoreGivesDefaultsWithoutBlocking)
{
    const std::string path = profileDir() + "/settings.txt";
    for (const SpecialFile& special : specialFiles()) {
        SCOPED_TRACE(special.what);
        // Every round uses the same path, so the previous round's store and kept file must go
        // first, or the count of kept files below would be 2.
        std::filesystem::remove_all(path);
        for (const std::string& kept : namesStartingWith("settings.txt.damaged-"))
            std::filesystem::remove_all(profileDir() + "/" + kept);
        special.make(path);
        // The special file has to be in place before the relaunch, so that the store meets it when
        // it loads afresh.
        relaunch();
        // The first read must fall back to 7, and the set must then succeed, which needs the
        // special file already out of the way.
        EXPECT_TRUE(finishesWithin(3, [] {
            return SettingsStore::getInt("plasma_count", 7) == 7 && SettingsStore::setInt("plasma_count", 9);
        }));
        // What stood there is kept aside; the store is a file of its own again.
        std::vector<std::string> kept = namesStartingWith("settings.txt.damaged-");
        ASSERT_EQ(kept.size(), 1u);
        // symlink_status looks at the entry itself; following a link would report the type of its
        // target instead.
        EXPECT_EQ(std::filesystem::symlink_status(profileDir() + "/" + kept[0]).type(), special.type);
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
    }
}

TEST_F(SettingsStoreTest, ThePlayerIsToldOnceWhenProgressCanNotBeWritten)
{
    std::vector<std::string> told;
    // The listener holds a reference to the local list, so the handler has to be cleared before
    // this test returns.
    auto listen = [&told](const std::string& folder) { told.push_back(folder); };
    const std::string folder = profileDir() + "/";
    const std::string blocker =
        cocos2d::UserDefault::getInstance()->getFilePath() + ".tmp." + std::to_string(::getpid());
    const std::string record = "grp.tessivar.told_once.bin";
    const std::string recordBlocker = folder + "status_" + rotateKeyName(record) + ".tmp." + std::to_string(::getpid());
    SettingsStore::setWriteFailureHandler(nullptr); // nothing left from earlier tests

    // A failure before anyone listens (the launch's) waits for the screens.
    std::filesystem::create_directory(blocker);
    EXPECT_FALSE(SettingsStore::setInt("plasma_count", 40));
    // The second failure adds nothing: both are told as a single call once a listener is set.
    EXPECT_FALSE(SettingsStore::setInt("plasma_count", 41));
    EXPECT_TRUE(told.empty());
    // The waiting failure is told from within this call; no further write is needed.
    SettingsStore::setWriteFailureHandler(listen);
    EXPECT_EQ(told, std::vector<std::string>{folder});

    // Once: later failures, settings or best scores, are not told again.
    std::filesystem::create_directory(recordBlocker);
    EXPECT_FALSE(SettingsStore::setBool("fullscreen_enabled", false));
    // Loading a record that has no file writes one with zero, so this is a failed write of a best
    // score.
    ScoreRecords::ensureLoaded(false, record);
    EXPECT_EQ(told.size(), 1u);

    // The first failure a listener hears can be a best score's.
    told.clear();
    std::filesystem::remove(blocker);
    // Setting a handler again allows one more telling. The failures above, which came after the
    // first telling, are not held over for it: the list stays empty until the next failure.
    SettingsStore::setWriteFailureHandler(listen);
    EXPECT_TRUE(SettingsStore::setInt("plasma_count", 42));
    EXPECT_TRUE(told.empty());
    // The record's blocker still stands, so this write fails. The call returns true all the same,
    // since it reports a new best and not a finished write; the listener is what learns of the
    // failure.
    EXPECT_TRUE(ScoreRecords::submitIfHigher(500, record));
    EXPECT_EQ(told, std::vector<std::string>{folder});
    SettingsStore::setWriteFailureHandler(nullptr);
}
