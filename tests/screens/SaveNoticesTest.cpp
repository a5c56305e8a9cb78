// What the player is told when their files are at risk, through the real
// start-up step, settings store, best-score records and main menu: the
// saves kept in the temporary folder, a damaged file set aside, a save
// folder that can't be written. Each is a notice page on the main menu
// until the player presses OK, and is not told again on a start without
// the problem.

#include "RunScreensFixture.h"

#include <cstdlib>
#include <optional>
#include <regex>

#include "SaveFolderLock.h"
#include "app/Startup.h"
#include "menu/BioMenu.h"
#include "menu/BioMenuButton.h"
#include "screens/SaveNotices.h"

namespace {

namespace fs = std::filesystem;

// An environment variable set for one test and put back afterwards. It is
// never removed, only emptied (the game reads empty as unset): the test
// program made every variable the tests change before the first window,
// and adding one back while a window is open would move the environment's
// list under the GL driver's threads.
class EnvironmentValue {
public:
    explicit EnvironmentValue(const char* name) : _name(name)
    {
        if (const char* value = std::getenv(name))
            _saved = value;
    }
    ~EnvironmentValue()
    {
        setenv(_name, _saved ? _saved->c_str() : "", 1);
    }
    void set(const std::string& value) { setenv(_name, value.c_str(), 1); }
    void unset() { setenv(_name, "", 1); }

private:
    const char* _name;
    std::optional<std::string> _saved;
};

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

void appendFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

class SaveNoticesTest : public RunScreensFixture {
protected:
    void SetUp() override
    {
        RunScreensFixture::SetUp();
        // The player's home is the profile: its folders are told as "~/...".
        home.set(profile);
    }
    void TearDown() override
    {
        platform::lockSaveFolder(""); // lets go of the last folder
        SettingsStore::setNoticeHandler(nullptr);
        RunScreensFixture::TearDown();
    }

    // The game starts again on the same profile: the save folder is
    // claimed, the store and the records are read afresh, the screens
    // listen, and the main menu opens and rests.
    DesktopMainMenuScene* start()
    {
        cocos2d::UserDefault::destroyInstance();
        ScoreRecords::forgetAll();
        SettingsStore::setNoticeHandler(nullptr);
        SettingsStore::setWriteFailureHandler(nullptr);
        claimSaveFolder();
        installRunScenes();
        DesktopMainMenuScene* menu = runMainMenu();
        advance(60);
        return menu;
    }

    // The text of the notice up on the menu; "" when none is.
    static std::string noticeText(DesktopMainMenuScene* menu)
    {
        BioMenu* notice = shownSaveNotice(menu);
        if (!notice || menu->getTopMenu() != notice)
            return "";
        for (BioMenuItem* item : notice->items)
            if (!dynamic_cast<BioMenuButton*>(item))
                return firstText(item->node);
        return "";
    }

    // OK on the notice up, as a player presses it.
    void acknowledge(DesktopMainMenuScene* menu)
    {
        BioMenu* notice = shownSaveNotice(menu);
        ASSERT_NE(notice, nullptr);
        click(buttonTitled(notice, "OK"));
        settle(menu);
        advance(2);
    }

    EnvironmentValue home{"HOME"};
};

} // namespace

TEST_F(SaveNoticesTest, EachProblemWithTheSavesIsToldOnTheMainMenuUntilRead)
{
    EnvironmentValue writablePath("TESSIVAR_WRITABLE_PATH");
    EnvironmentValue dataHome("XDG_DATA_HOME");
    EnvironmentValue tmpDir("TMPDIR");
    const std::string datedName = "\\.damaged-[0-9]{8}-[0-9]{6}";
    const std::string dagato = "status_" + rotateKeyName(LEVEL_DAGATO.getStorageKey());
    struct Case {
        const char* what;
        // Makes the problem in the profile; the player's folder is `profile`.
        std::function<void()> make;
        std::string expected; // the notice's text, a regular expression
        // Mends it before the next start, when it would stay.
        std::function<void()> mend;
    };
    const std::vector<Case> cases = {
        {"no folder can be made in the home",
         [&] {
             // The data folder would lie under a plain file.
             std::ofstream(profile + "/file") << "x";
             writablePath.unset();
             dataHome.set(profile + "/file/sub");
             fs::create_directory(profile + "/tmp");
             tmpDir.set(profile + "/tmp");
         },
         "Progress is kept in ~/tmp/tessivar-[0-9]+/ for now: it will be lost when the computer restarts\\.",
         [&] { writablePath.set(profile); }},
        {"a damaged settings file",
         [&] { writeFile(profile + "/settings.txt", "plasma\\q=oops\n\x01\x02\n"); },
         "Settings file was damaged: kept aside as ~/settings\\.txt" + datedName +
             "; settings are back to their defaults\\.",
         nullptr},
        {"a settings file with a damaged line",
         [&] {
             ASSERT_TRUE(SettingsStore::setInt("plasma_count", 55));
             appendFile(profile + "/settings.txt", "broken\\q=line\n");
         },
         "Settings file was damaged: kept aside as ~/settings\\.txt" + datedName +
             "; the settings it could not hold are back to their defaults\\.",
         nullptr},
        {"a damaged best score",
         [&] { writeFile(profile + "/" + dagato, "not a record"); },
         "Best score of DAGATO was damaged: its file is kept aside in ~/; that best score is back to 0\\.",
         nullptr},
        {"a save folder that can't be written",
         [&] {
             std::ofstream(profile + "/not-a-folder") << "x";
             writablePath.set(profile + "/not-a-folder/saves");
         },
         "Progress can't be saved: ~/not-a-folder/saves/ can't be written\\.",
         [&] { writablePath.set(profile); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        DesktopMainMenuScene* menu = start();
        const std::string shown = noticeText(menu);
        EXPECT_TRUE(std::regex_match(shown, std::regex(c.expected))) << shown;
        // Nothing else of the main menu shows while it is up.
        for (BioMenuItem* item : menu->mainMenu->items)
            EXPECT_FALSE(item->hasNode() && item->node->isVisible()) << firstText(item->node);

        acknowledge(menu);
        EXPECT_EQ(menu->getTopMenu(), menu->mainMenu);
        EXPECT_EQ(noticeText(menu), "");
        for (BioMenuItem* item : menu->mainMenu->items)
            EXPECT_TRUE(!item->hasNode() || item->node->isVisible()) << firstText(item->node);
        advance(120);
        EXPECT_EQ(shownSaveNotice(menu), nullptr) << "told once";

        if (c.mend)
            c.mend();
        EXPECT_EQ(noticeText(start()), "") << "a start without the problem tells nothing";
        // A fresh profile for the next case.
        fs::remove_all(profile);
        fs::create_directory(profile);
        writablePath.set(profile);
        dataHome.unset();
        tmpDir.unset();
    }
}

// The temporary folder is told once while it lasts: the next start in it
// (after a display change, say) says nothing; one in a fresh temporary
// folder, as after a reboot, tells again.
TEST_F(SaveNoticesTest, TheTemporaryFolderIsToldAgainOnlyOnceItIsAFreshOne)
{
    EnvironmentValue writablePath("TESSIVAR_WRITABLE_PATH");
    EnvironmentValue dataHome("XDG_DATA_HOME");
    EnvironmentValue tmpDir("TMPDIR");
    std::ofstream(profile + "/file") << "x";
    writablePath.unset();
    dataHome.set(profile + "/file/sub");
    fs::create_directory(profile + "/tmp");
    tmpDir.set(profile + "/tmp");

    DesktopMainMenuScene* menu = start();
    ASSERT_NE(noticeText(menu), "");
    acknowledge(menu);
    EXPECT_EQ(noticeText(start()), "") << "the same temporary folder";

    fs::remove_all(profile + "/tmp");
    fs::create_directory(profile + "/tmp");
    EXPECT_NE(noticeText(start()), "") << "after a reboot";
}

// Several problems at one start are told one after the other; the best
// scores set aside together in one notice.
TEST_F(SaveNoticesTest, ProblemsOfOneStartAreToldInTurn)
{
    writeFile(profile + "/settings.txt", "\x01\n");
    for (const Level* level : {&LEVEL_DAGATO, &LEVEL_VETATI})
        writeFile(profile + "/status_" + rotateKeyName(level->getStorageKey()), "garbage");
    DesktopMainMenuScene* menu = start();
    EXPECT_EQ(noticeText(menu).rfind("Settings file was damaged", 0), 0u) << noticeText(menu);
    acknowledge(menu);
    advance(60);
    const std::string second = noticeText(menu);
    EXPECT_EQ(second.rfind("Best scores of ", 0), 0u) << second;
    EXPECT_NE(second.find("VETATI"), std::string::npos) << second;
    EXPECT_NE(second.find("DAGATO"), std::string::npos) << second;
    // Escape reads it as OK does.
    tapKey(SDL_SCANCODE_ESCAPE);
    settle(menu);
    advance(60);
    EXPECT_EQ(noticeText(menu), "");
    EXPECT_EQ(menu->getTopMenu(), menu->mainMenu);
}
