// A save folder that can't be written: the player is told once, in a
// notice page over the menu screen, that progress can't be saved and where.

#include "RunScreensFixture.h"

#include "app/ScoreRecords.h"
#include "app/SettingsStore.h"
#include "menu/BioMenu.h"
#include "menu/BioMenuButton.h"
#include "screens/SaveNotices.h"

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
    // The text of the notice up on the scene; "" when none is.
    static std::string noticeText(TessivarMenuScene* scene)
    {
        BioMenu* page = shownSaveNotice(scene);
        if (!page || scene->getTopMenu() != page)
            return "";
        return firstText(page->items.front()->node);
    }
    // Every notice text the scene shows over the next frames.
    std::vector<std::string> noticesOver(TessivarMenuScene* scene, int frames)
    {
        std::vector<std::string> seen;
        for (int i = 0; i < frames; ++i) {
            const std::string text = noticeText(scene);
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
    EXPECT_EQ(noticesOver(menu, 60), std::vector<std::string>{notice()});
    // Up until the player has read it.
    advance(60 * 60);
    EXPECT_EQ(noticeText(menu), notice());
    click(buttonTitled(shownSaveNotice(menu), "OK"));
    settle(menu);
    EXPECT_EQ(menu->getTopMenu(), menu->mainMenu);

    // Every later failure, settings or best scores, stays silent.
    EXPECT_FALSE(SettingsStore::setInt("plasma_count", 20));
    ScoreRecords::ensureLoaded(true, LEVEL_DAGATO.getStorageKey());
    EXPECT_TRUE(noticesOver(menu, 3 * 60).empty());
}

TEST_F(SaveFailureNoticeTest, AFailureAtTheEndOfARunIsToldOnTheResults)
{
    TessivarScene* run = startRun(&LEVEL_DAGATO);
    breakSaveFolder();
    GameOverScene* results = endRun(run, true, 1500, 4);
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->result.newBest) << "the run beat the best: it is announced, kept or not";
    EXPECT_EQ(noticesOver(results, 120), std::vector<std::string>{notice()});
}

} // namespace
