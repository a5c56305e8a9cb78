// A save folder that can't be written: the player is told once, in the
// game's own toast, that progress can't be saved and where.

#include "RunScreensFixture.h"

#include "app/ScoreRecords.h"
#include "app/SettingsStore.h"

namespace {

class SaveFailureNoticeTest : public RunScreensFixture {
protected:
    // From now on nothing can be written: the save folder lies under a
    // plain file, as on a broken or read-only disk.
    void breakSaveFolder()
    {
        std::ofstream(profile + "/not-a-folder") << "x";
        folder = profile + "/not-a-folder/saves/";
        setenv("TESSIVAR_WRITABLE_PATH", folder.c_str(), 1);
        cocos2d::UserDefault::destroyInstance();
    }
    std::string notice() const { return "Progress can't be saved: " + folder + " can't be written."; }
    // Every toast text the scene shows over the next frames.
    std::vector<std::string> toastsOver(TessivarMenuScene* scene, int frames)
    {
        std::vector<std::string> seen;
        for (int i = 0; i < frames; ++i) {
            const std::string text = toastText(scene);
            if (!text.empty() && (seen.empty() || seen.back() != text))
                seen.push_back(text);
            advance(1);
        }
        return seen;
    }
    std::string folder;
};

TEST_F(SaveFailureNoticeTest, AFailureAtLaunchIsToldOnceOnTheMainMenu)
{
    breakSaveFolder();
    // The launch records the version before any menu exists.
    EXPECT_FALSE(SettingsStore::setString("current_version", "1.1.5"));
    DesktopMainMenuScene* menu = runMainMenu();
    EXPECT_EQ(toastsOver(menu, 60), std::vector<std::string>{notice()});
    // Long enough to read where: still up after five seconds.
    advance(5 * 60 - 60);
    EXPECT_EQ(toastText(menu), notice());

    // Every later failure, settings or best scores, stays silent.
    advance(5 * 60);
    EXPECT_FALSE(SettingsStore::setInt("plasma_count", 20));
    ScoreRecords::ensureLoaded(true, LEVEL_DAGATO.getStorageKey());
    EXPECT_TRUE(toastsOver(menu, 3 * 60).empty());
}

TEST_F(SaveFailureNoticeTest, AFailureAtTheEndOfARunIsToldOnTheResults)
{
    TessivarScene* run = startRun(&LEVEL_DAGATO);
    breakSaveFolder();
    GameOverScene* results = endRun(run, true, 1500, 4);
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->result.newBest) << "the run beat the best: it is announced, kept or not";
    EXPECT_EQ(toastsOver(results, 120), std::vector<std::string>{notice()});
}

} // namespace
