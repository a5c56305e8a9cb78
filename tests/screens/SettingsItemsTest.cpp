// The settings items: volume levels cycling, the display mode and the
// resolution choices, pressed with the mouse through SDL events.

#include "ScreensFixture.h"

#include <list>
#include <string>

#include "AudioEngine.h"
#include "app/AppDelegate.h"
#include "app/SettingsStore.h"
#include "menu/TessivarStyle.h"
#include "Restart.h"
#include "resources/Sounds.h"
#include "screens/SettingsItems.h"

namespace {

class SettingsItemsTest : public ScreensFixture {
protected:
    // An options page of the items, up and at rest.
    BioMenu* showOptions(const std::list<OptionItemFactory>& items)
    {
        scene = runMenuScene();
        BioMenu* menu = buildOptionsMenu(scene, nullptr, "SETTINGS", 2, items);
        scene->showMenu(menu, nullptr, false, BioInputSource::None);
        advance(2);
        return menu;
    }
    BioMenu* showResolutions()
    {
        scene = runMenuScene();
        BioMenu* menu = buildResolutionMenu(scene, nullptr);
        scene->showMenu(menu, nullptr, false, BioInputSource::None);
        advance(2);
        return menu;
    }
    // The state value of the one icon shown in the button, -1 if not one.
    static int shownIcon(BioMenuButton* button)
    {
        cocos2d::Node* container = button->node->getChildByTag(menu_tags::buttonIcons);
        int shown = -1, count = 0;
        for (cocos2d::Node* icon : container->getChildren()) {
            if (icon->isVisible()) {
                shown = icon->getTag();
                ++count;
            }
        }
        return count == 1 ? shown : -1;
    }
    static OptionItemFactory musicItem(Music* music)
    {
        return [music](BioMenuScene* s, BioMenu* m, const cocos2d::Vec2& p, int) { addMusicVolumeItem(s, m, p, music); };
    }

    BioMenuScene* scene = nullptr;
};

TEST_F(SettingsItemsTest, FourPressesOfAVolumeItemComeBackToItsLevelAndEachLevelIsStored)
{
    setEffectsLevel(1);
    setMusicLevel(2);
    BioMenu* menu = showOptions({addSfxVolumeItem, musicItem(nullptr)});
    struct Case {
        const char* caption;
        int* level;
        const char* key;
    };
    for (const Case& c : {Case{"SFX", &effectsLevel, "sfx_volume"}, Case{"MUSIC", &musicLevel, "music_volume"}}) {
        BioMenuButton* item = buttonTitled(menu, c.caption);
        ASSERT_NE(item, nullptr) << c.caption;
        const int first = *c.level;
        EXPECT_EQ(shownIcon(item), first) << c.caption;
        for (int press = 1; press <= 4; ++press) {
            click(item);
            const int expected = (first + press) % 4;
            EXPECT_EQ(*c.level, expected) << c.caption << " press " << press;
            EXPECT_EQ(SettingsStore::getInt(c.key, -1), expected) << c.caption;
            EXPECT_EQ(shownIcon(item), expected) << c.caption;
        }
    }
}

TEST_F(SettingsItemsTest, FromThreeAPressSilencesLoopsOrMusicAndMusicComesBackOnlyWhereItsTrackIsGiven)
{
    setEffectsLevel(3);
    setMusicLevel(3);
    BioMenu* menu = showOptions({addSfxVolumeItem, musicItem(&MUSIC_MAIN_MENU)});
    const int loop = playEffect(&MENU_CLICK, true, 1.0f);
    ASSERT_NE(loop, -1);
    playMusic(&MUSIC_MAIN_MENU);
    const int music = musicId;
    ASSERT_NE(music, -1);

    click(buttonTitled(menu, "SFX"));
    EXPECT_EQ(effectsLevel, 0);
    EXPECT_TRUE(loopingEffects.empty());
    EXPECT_EQ(cocos2d::experimental::AudioEngine::getState(loop), cocos2d::experimental::AudioEngine::ERROR);

    BioMenuButton* musicButton = buttonTitled(menu, "MUSIC");
    click(musicButton);
    EXPECT_EQ(musicLevel, 0);
    EXPECT_EQ(musicId, -1);
    EXPECT_EQ(cocos2d::experimental::AudioEngine::getState(music), cocos2d::experimental::AudioEngine::ERROR);

    // Back on: the main menu's item starts its track again.
    const int before = timesPlayed("main_menu.mp3");
    click(musicButton);
    EXPECT_EQ(musicLevel, 1);
    EXPECT_EQ(timesPlayed("main_menu.mp3"), before + 1);
    EXPECT_NE(musicId, -1);
}

TEST_F(SettingsItemsTest, ThePauseMenusMusicItemStartsNoTrack)
{
    setMusicLevel(0);
    BioMenu* menu = showOptions({musicItem(nullptr)});
    click(buttonTitled(menu, "MUSIC"));
    EXPECT_EQ(musicLevel, 1);
    EXPECT_EQ(timesPlayed("main_menu.mp3"), 0);
    EXPECT_EQ(musicId, -1);
}

TEST_F(SettingsItemsTest, TheResolutionTableAndItsTexts)
{
    struct Case {
        int index;
        float width, height;
        const char* text;
    };
    for (const Case& c : {Case{0, 640, 480, "640 x 480"}, Case{1, 800, 600, "800 x 600"},
                          Case{2, 1024, 768, "1024 x 768"}, Case{7, 640, 480, "640 x 480"},
                          Case{-1, 640, 480, "640 x 480"}}) {
        const cocos2d::Rect r = resolutionForIndex(c.index);
        EXPECT_EQ(r.origin, cocos2d::Vec2::ZERO) << c.index;
        EXPECT_EQ(r.size.width, c.width) << c.index;
        EXPECT_EQ(r.size.height, c.height) << c.index;
        EXPECT_EQ(resolutionText(c.index), c.text) << c.index;
    }
}

TEST_F(SettingsItemsTest, TheStoredResolutionIsOutOfThePickingAndPressingItChangesNothing)
{
    SettingsStore::setInt("screen_resolution", 1);
    BioMenu* menu = showResolutions();
    BioMenuButton* small = buttonTitled(menu, "640 X 480");
    BioMenuButton* stored = buttonTitled(menu, "800 X 600");
    BioMenuButton* large = buttonTitled(menu, "1024 X 768");
    ASSERT_TRUE(small && stored && large);
    EXPECT_FALSE(small->noDefaultSelection);
    EXPECT_TRUE(stored->noDefaultSelection);
    EXPECT_FALSE(large->noDefaultSelection);
    // The larger the resolution, the larger its icon.
    auto iconSide = [](BioMenuButton* b) {
        return b->node->getChildByTag(menu_tags::buttonIcons)->getChildren().front()->getContentSize().width;
    };
    EXPECT_LT(iconSide(small), iconSide(stored));
    EXPECT_LT(iconSide(stored), iconSide(large));

    click(stored);
    EXPECT_EQ(SettingsStore::getInt("screen_resolution", -1), 1);
    EXPECT_FALSE(SettingsStore::getBool("enter_resolution_screen", false));
    EXPECT_FALSE(director()->isEnded());

    click(large);
    EXPECT_EQ(SettingsStore::getInt("screen_resolution", -1), 2);
    EXPECT_TRUE(SettingsStore::getBool("enter_resolution_screen", false));
    EXPECT_TRUE(director()->isEnded());
    EXPECT_TRUE(platform::isRestartRequested());
}

TEST_F(SettingsItemsTest, AnUnknownStoredResolutionLeavesEveryChoicePickable)
{
    SettingsStore::setInt("screen_resolution", 7);
    BioMenu* menu = showResolutions();
    for (const char* text : {"640 X 480", "800 X 600", "1024 X 768"})
        EXPECT_FALSE(buttonTitled(menu, text)->noDefaultSelection) << text;
    click(buttonTitled(menu, "640 X 480"));
    EXPECT_EQ(SettingsStore::getInt("screen_resolution", -1), 0);
    EXPECT_TRUE(director()->isEnded());
}

TEST_F(SettingsItemsTest, InAWindowTheToggleOffersFullscreenAndAPressStoresItAndRestarts)
{
    ASSERT_FALSE(director()->getOpenGLView()->isFullscreen());
    SettingsStore::setBool("fullscreen_enabled", false);
    BioMenu* menu = showOptions({addFullscreenToggle});
    BioMenuButton* toggle = buttonTitled(menu, "FULLSCREEN");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(shownIcon(toggle), 0); // "menu_enter_fullscreen.webp"

    click(toggle);
    EXPECT_TRUE(SettingsStore::getBool("fullscreen_enabled", false));
    EXPECT_TRUE(SettingsStore::getBool("enter_settings_screen", false));
    EXPECT_TRUE(director()->isEnded());
    EXPECT_TRUE(platform::isRestartRequested());
}

} // namespace
