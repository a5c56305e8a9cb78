// The settings items: volume levels cycling, the display mode and the
// resolution choices, pressed with the mouse through SDL events.

#include "ScreensFixture.h"

#include <list>
#include <string>
#include <vector>

#include "AudioEngine.h"
#include "Label.h"
#include "app/AppDelegate.h"
#include "app/SettingsStore.h"
#include "menu/TessivarStyle.h"
#include "Restart.h"
#include "resources/Sounds.h"
#include "screens/SettingsItems.h"

namespace {

// Tests here show one page with showOptions or showResolutions, find a button by its caption and
// click it. They then compare the global state, the settings store and the icon on show, so a
// press that updates only some of these fails.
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
        // The icons hang in a container found by its tag under the button's node, and each icon
        // carries its state value as its own tag. Call this just for buttons that have such a
        // container, as the lookup is used without a null check.
        cocos2d::Node* container = button->node->getChildByTag(menu_tags::buttonIcons);
        int shown = -1, count = 0;
        for (cocos2d::Node* icon : container->getChildren()) {
            if (icon->isVisible()) {
                shown = icon->getTag();
                ++count;
            }
        }
        // The count matters as much as the tag: an item that shows its new icon but leaves the old
        // one visible has two, and gives -1 instead of a level.
        return count == 1 ? shown : -1;
    }
    // Fits addMusicVolumeItem to the factory signature by binding the track and dropping the last
    // int. The lambda keeps just the pointer, so the track must outlive the page. A null track
    // means that the item has nothing to start when the music comes back on.
    static OptionItemFactory musicItem(Music* music)
    {
        return [music](BioMenuScene* s, BioMenu* m, const cocos2d::Vec2& p, int) { addMusicVolumeItem(s, m, p, music); };
    }

    // Null until one of the show helpers, or a test itself, puts a new menu scene here. Each
    // further page built that way replaces it.
    BioMenuScene* scene = nullptr;
};

TEST_F(SettingsItemsTest, FourPressesOfAVolumeItemComeBackToItsLevelAndEachLevelIsStored)
{
    // The two items start at different levels, so the wrap from 3 to 0 falls on a different press
    // for each: SFX goes 1, 2, 3, 0, 1 and MUSIC goes 2, 3, 0, 1, 2. The levels are set before the
    // page is built because the icon shown first must already match them.
    setEffectsLevel(1);
    setMusicLevel(2);
    BioMenu* menu = showOptions({addSfxVolumeItem, musicItem(nullptr)});
    struct Case {
        const char* caption;
        int* level;
        const char* key;
    };
    // Each case points at the live global level rather than a copy, so the same loop can read it
    // again after each press.
    for (const Case& c : {Case{"SFX", &effectsLevel, "sfx_volume"}, Case{"MUSIC", &musicLevel, "music_volume"}}) {
        BioMenuButton* item = buttonTitled(menu, c.caption);
        ASSERT_NE(item, nullptr) << c.caption;
        const int first = *c.level;
        EXPECT_EQ(shownIcon(item), first) << c.caption;
        for (int press = 1; press <= 4; ++press) {
            click(item);
            const int expected = (first + press) % 4;
            EXPECT_EQ(*c.level, expected) << c.caption << " press " << press;
            // The default of -1 is no valid level, so a key that was never written can't pass for
            // a stored one, not even for level 0.
            EXPECT_EQ(SettingsStore::getInt(c.key, -1), expected) << c.caption;
            EXPECT_EQ(shownIcon(item), expected) << c.caption;
        }
    }
}

TEST_F(SettingsItemsTest, FromThreeAPressSilencesLoopsOrMusicAndMusicComesBackOnlyWhereItsTrackIsGiven)
{
    // Both start at the top level, where one press gives (3 + 1) % 4 = 0, the silent level.
    setEffectsLevel(3);
    setMusicLevel(3);
    BioMenu* menu = showOptions({addSfxVolumeItem, musicItem(&MUSIC_MAIN_MENU)});
    // A looping effect and the track must really be running before the presses, or the checks for
    // silence below would hold without anything having been stopped.
    const int loop = playEffect(&MENU_CLICK, true, 1.0f);
    ASSERT_NE(loop, -1);
    playMusic(&MUSIC_MAIN_MENU);
    // The id is copied because the press resets musicId to -1, and the engine is asked about the
    // old id afterwards.
    const int music = musicId;
    ASSERT_NE(music, -1);

    click(buttonTitled(menu, "SFX"));
    EXPECT_EQ(effectsLevel, 0);
    EXPECT_TRUE(loopingEffects.empty());
    // The engine answers ERROR for an id it no longer plays. This shows that the sound itself has
    // ended, while the empty loopingEffects shows only that the game's own list was cleared.
    EXPECT_EQ(cocos2d::experimental::AudioEngine::getState(loop), cocos2d::experimental::AudioEngine::ERROR);

    BioMenuButton* musicButton = buttonTitled(menu, "MUSIC");
    click(musicButton);
    EXPECT_EQ(musicLevel, 0);
    EXPECT_EQ(musicId, -1);
    EXPECT_EQ(cocos2d::experimental::AudioEngine::getState(music), cocos2d::experimental::AudioEngine::ERROR);

    // Back on: the main menu's item starts its track again.
    const int before = timesPlayed("main_menu.mp3");
    // The level goes from 0 to 1. The plays are compared with the count taken just before, since
    // playMusic above has already played the same track in this test.
    click(musicButton);
    EXPECT_EQ(musicLevel, 1);
    EXPECT_EQ(timesPlayed("main_menu.mp3"), before + 1);
    EXPECT_NE(musicId, -1);
}

TEST_F(SettingsItemsTest, ThePauseMenusMusicItemStartsNoTrack)
{
    // Starting from silence makes the press go from 0 to 1, the same step that restarts the track
    // in the test above. With a null track the level still changes, but no music id appears.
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
    // Indices 0 to 2 are the table. 7 and -1 lie beyond its two ends and both fall back to the 640
    // x 480 entry, so a bad stored value still yields a usable size and text.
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
    // Index 1 is 800 x 600. It has to be in the store before the page is built, as the buttons are
    // marked from it.
    SettingsStore::setInt("screen_resolution", 1);
    BioMenu* menu = showResolutions();
    // The captions are matched in upper case, so the text "640 x 480" is looked up with a capital
    // X.
    BioMenuButton* small = buttonTitled(menu, "640 X 480");
    BioMenuButton* stored = buttonTitled(menu, "800 X 600");
    BioMenuButton* large = buttonTitled(menu, "1024 X 768");
    ASSERT_TRUE(small && stored && large);
    EXPECT_FALSE(small->noDefaultSelection);
    EXPECT_TRUE(stored->noDefaultSelection);
    EXPECT_FALSE(large->noDefaultSelection);
    // The larger the resolution, the larger its icon.
    auto iconSide = [](BioMenuButton* b) {
        // Measures the first icon in the button's container, so the button must have at least one.
        return b->node->getChildByTag(menu_tags::buttonIcons)->getChildren().front()->getContentSize().width;
    };
    EXPECT_LT(iconSide(small), iconSide(stored));
    EXPECT_LT(iconSide(stored), iconSide(large));

    // The stored size is pressed first because pressing another one ends the director, and nothing
    // could be clicked after that. No restart, no flag and no new index may come of it.
    click(stored);
    EXPECT_EQ(SettingsStore::getInt("screen_resolution", -1), 1);
    EXPECT_FALSE(SettingsStore::getBool("enter_resolution_screen", false));
    EXPECT_FALSE(director()->isEnded());

    click(large);
    // A new size is applied by a restart: its index, 2 for 1024 x 768, is stored together with the
    // resolution screen's flag, then the director ends with a restart requested. Both values must
    // be in the store, as they are what outlasts the restart.
    EXPECT_EQ(SettingsStore::getInt("screen_resolution", -1), 2);
    EXPECT_TRUE(SettingsStore::getBool("enter_resolution_screen", false));
    EXPECT_TRUE(director()->isEnded());
    EXPECT_TRUE(platform::isRestartRequested());
}

TEST_F(SettingsItemsTest, AnUnknownStoredResolutionLeavesEveryChoicePickable)
{
    // 7 matches no entry, so no button is marked as the current one, even though
    // resolutionForIndex(7) falls back to 640 x 480.
    SettingsStore::setInt("screen_resolution", 7);
    BioMenu* menu = showResolutions();
    for (const char* text : {"640 X 480", "800 X 600", "1024 X 768"})
        EXPECT_FALSE(buttonTitled(menu, text)->noDefaultSelection) << text;
    // Pressing 640 x 480 is therefore a real change here: it replaces the 7 with index 0 and
    // restarts, where the size already stored would have done nothing.
    click(buttonTitled(menu, "640 X 480"));
    EXPECT_EQ(SettingsStore::getInt("screen_resolution", -1), 0);
    EXPECT_TRUE(director()->isEnded());
}

TEST_F(SettingsItemsTest, InAWindowTheToggleOffersFullscreenAndAPressStoresItAndRestarts)
{
    // The toggle's icon and effect depend on the mode, so the test first makes sure that the view
    // is a window, then stores the matching value.
    ASSERT_FALSE(director()->getOpenGLView()->isFullscreen());
    SettingsStore::setBool("fullscreen_enabled", false);
    BioMenu* menu = showOptions({addFullscreenToggle});
    BioMenuButton* toggle = buttonTitled(menu, "FULLSCREEN");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(shownIcon(toggle), 0); // "menu_enter_fullscreen.webp"

    // The press stores the new mode and the settings screen's flag, not the resolution screen's,
    // before it ends the director for the restart.
    click(toggle);
    EXPECT_TRUE(SettingsStore::getBool("fullscreen_enabled", false));
    EXPECT_TRUE(SettingsStore::getBool("enter_settings_screen", false));
    EXPECT_TRUE(director()->isEnded());
    EXPECT_TRUE(platform::isRestartRequested());
}

// ---- the window: its size on the display, resized from outside, focus ----

// Settings pages in the real window, with input through SDL's queue and the
// window's own event pump, as a player's clicks arrive.
class SettingsWindowTest : public SettingsItemsTest {
protected:
    void TearDown() override
    {
        // The next test finds the window as it was made, with its focus.
        SDL_SetWindowSize(window(), 640, 480);
        // The focus event takes effect only when the pump reads it, so it is pushed and pumped
        // here, ahead of the base class's tear-down. Without it, a test that ended with the focus
        // lost would leave the next one's clicks ignored.
        push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
        pump();
        SettingsItemsTest::TearDown();
    }

    static SDL_Window* window() { return cocos2d::Director::getInstance()->getOpenGLView()->getSDLWindow(); }
    static void pump() { cocos2d::Director::getInstance()->getOpenGLView()->pollEvents(); }
    // SDL copies the event into its queue, so passing the address of the parameter is fine. The
    // result is 1 only when the event was really queued; 0 means that a filter dropped it.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }

    static SDL_Event windowEvent(Uint8 which)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        // The window's id ties the event to the game's window, as it would be on a real one.
        e.window.windowID = SDL_GetWindowID(window());
        e.window.event = which;
        return e;
    }
    static SDL_Event mouseEvent(Uint32 type, const cocos2d::Vec2& at)
    {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, and motion and button events keep their coordinates in different
        // members, so the one that matches the type must be filled. Coordinates are in window
        // units with y down, cut to whole numbers.
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(window());
            e.motion.x = static_cast<int>(at.x);
            e.motion.y = static_cast<int>(at.y);
        } else {
            e.button.windowID = SDL_GetWindowID(window());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = static_cast<int>(at.x);
            e.button.y = static_cast<int>(at.y);
        }
        return e;
    }

    // Where SDL draws a scene point in the window (y down), by the
    // renderer's own viewport and scale.
    static cocos2d::Vec2 drawnAt(const cocos2d::Vec2& point)
    {
        SDL_Renderer* renderer = cocos2d::Director::getInstance()->getOpenGLView()->getSDLRenderer();
        SDL_Rect picture{};
        SDL_RenderGetViewport(renderer, &picture);
        float sx = 0.0f, sy = 0.0f;
        SDL_RenderGetScale(renderer, &sx, &sy);
        int pixelsWide = 0, pixelsHigh = 0, w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &pixelsWide, &pixelsHigh);
        SDL_GetWindowSize(window(), &w, &h);
        // The viewport is given in units before scaling, so the offset and the point are added
        // first and then scaled to pixels. With the picture at x 106 and a scale of 1.5, point 0
        // lands at pixel 159 and point 640 at 1119.
        const float px = (static_cast<float>(picture.x) + point.x) * sx;
        // Scene y runs up and window y runs down, so the point is measured back from the picture's
        // bottom edge: scene y 0 is that edge.
        const float py = (static_cast<float>(picture.y) + static_cast<float>(picture.h) - point.y) * sy;
        // Mouse events use window units, which differ from output pixels on a high-density
        // display. Where the two sizes are equal, the factor is 1.
        return cocos2d::Vec2(px * static_cast<float>(w) / static_cast<float>(pixelsWide),
                             py * static_cast<float>(h) / static_cast<float>(pixelsHigh));
    }
    // Pushes a click at the centre of the button as drawn.
    static void queueClick(BioMenuButton* button)
    {
        // This only fills the queue: nothing is pressed until the caller pumps. The position is
        // worked out now, so a resize must have been pumped before the call.
        const cocos2d::Vec2 at = drawnAt(centreOf(button));
        push(mouseEvent(SDL_MOUSEMOTION, at));
        push(mouseEvent(SDL_MOUSEBUTTONDOWN, at));
        push(mouseEvent(SDL_MOUSEBUTTONUP, at));
    }
};

TEST_F(SettingsWindowTest, AfterAResizeFromOutsideAClickAtADrawnItemHitsThatItem)
{
    setEffectsLevel(1);
    setMusicLevel(1);
    BioMenu* menu = showOptions({addSfxVolumeItem, musicItem(nullptr), addFullscreenToggle});
    BioMenuButton* sfx = buttonTitled(menu, "SFX");
    BioMenuButton* music = buttonTitled(menu, "MUSIC");
    BioMenuButton* toggle = buttonTitled(menu, "FULLSCREEN");
    // The captions are unique on the page, and a missing button stops the test here instead of
    // being dereferenced in the loop.
    ASSERT_TRUE(sfx && music && toggle);

    struct Case {
        const char* what;
        int w, h;
    };
    const Case cases[] = {
        {"maximised, wider than 4:3", 1280, 720},
        {"tiled, taller than 4:3", 500, 900},
        {"twice the size", 1280, 960},
        {"smaller", 400, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_SetWindowSize(window(), c.w, c.h);
        // The pump hands the resize to the view and the frame lets it settle. drawnAt reads the
        // renderer's viewport and scale, so both must come before it.
        pump();
        advance(1);
        // The picture keeps its shape and lies whole in the window.
        const cocos2d::Vec2 low = drawnAt(cocos2d::Vec2(0, 0)), high = drawnAt(cocos2d::Vec2(640, 480));
        // Window y runs down, so scene bottom minus scene top gives a positive height. The ratio
        // has to stay near 1.333 in each window, while the slack of half a unit below allows for
        // rounding at the edges.
        EXPECT_NEAR((high.x - low.x) / (low.y - high.y), 640.0f / 480.0f, 0.02f);
        EXPECT_GE(low.x, -0.5f);
        EXPECT_GE(high.y, -0.5f);
        EXPECT_LE(high.x, c.w + 0.5f);
        EXPECT_LE(low.y, c.h + 0.5f);

        // Levels carry over from one case to the next, so each case expects one step from what it
        // found. Over the four sizes both levels go 1, 2, 3, 0, 1.
        const int sfxBefore = effectsLevel, musicBefore = musicLevel;
        queueClick(sfx);
        pump();
        EXPECT_EQ(effectsLevel, (sfxBefore + 1) % 4);
        // The item that wasn't clicked is checked too: a click mapped with the wrong scale or
        // offset would land on a neighbour and change its level instead.
        EXPECT_EQ(musicLevel, musicBefore);
        queueClick(music);
        pump();
        EXPECT_EQ(effectsLevel, (sfxBefore + 1) % 4);
        EXPECT_EQ(musicLevel, (musicBefore + 1) % 4);
    }
    // The click that once toggled the music: it stores the other mode.
    const int musicBefore = musicLevel;
    // The toggle comes last because it ends the director.
    queueClick(toggle);
    pump();
    EXPECT_EQ(musicLevel, musicBefore);
    EXPECT_TRUE(SettingsStore::getBool("fullscreen_enabled", false));
    EXPECT_TRUE(director()->isEnded());
}

// Clicks made on the window while another window had the focus must not
// act when it comes back; and without a window manager, which may never
// send a focus event at all, clicks work as ever.
TEST_F(SettingsWindowTest, ClicksMadeWithoutTheFocusAreDroppedOnlyUntilItComesBack)
{
    BioMenu* menu = showOptions({addSfxVolumeItem});
    BioMenuButton* sfx = buttonTitled(menu, "SFX");
    ASSERT_NE(sfx, nullptr);
    // One position serves all the batches, since the window keeps its size throughout this test.
    const cocos2d::Vec2 at = drawnAt(centreOf(sfx));
    const SDL_Event lost = windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), gained = windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
                    move = mouseEvent(SDL_MOUSEMOTION, at), down = mouseEvent(SDL_MOUSEBUTTONDOWN, at),
                    up = mouseEvent(SDL_MOUSEBUTTONUP, at);
    struct Case {
        const char* what;
        std::vector<SDL_Event> batch; // read in one go by the pump
        int presses;
    };
    // Starting from level 3, the rows leave 0, 0, 0, 1 and 2. In the third row the press is
    // dropped, and the release that arrives after the focus returns must not count as a click by
    // itself.
    const Case cases[] = {
        {"no focus events ever (no window manager)", {move, down, up}, 1},
        {"clicked while away, then back", {lost, move, down, up, gained}, 0},
        {"pressed while away, released once back", {lost, move, down, gained, up}, 0},
        {"back, then clicked", {lost, gained, move, down, up}, 1},
        {"two clicks away, one back", {lost, down, up, down, up, gained, down, up}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = effectsLevel;
        // The whole batch is queued before a single pump, so focus changes and clicks are read
        // together. The order of the events has to decide: judging by the focus at the end of the
        // batch would let clicks made while away through.
        for (const SDL_Event& e : c.batch)
            push(e);
        pump();
        advance(1);
        EXPECT_EQ(effectsLevel, (before + c.presses) % 4);
    }
    // Away and never back: the game has no focus, its clicks pick nothing.
    const int before = effectsLevel;
    // This leaves the window without the focus at the end of the test; TearDown gives it back.
    for (const SDL_Event& e : {lost, move, down, up})
        push(e);
    pump();
    EXPECT_EQ(effectsLevel, before);
}

// The resolution page on displays of several sizes: only the sizes the
// screen has room for, the window's own marked; a screen too small for all
// of them gets the window's fitted size and a line that says why.
TEST_F(SettingsWindowTest, TheResolutionPageOffersOnlySizesThatFitAndMarksTheCurrentOne)
{
    struct Case {
        const char* what;
        cocos2d::Size room;
        int stored;
        std::vector<std::string> offered;
        std::string current;
        bool note;
    };
    // In the second row the stored 1024 x 768 doesn't fit, so the largest size that does is marked
    // as current. A room of 0 x 0 counts as unknown and hides nothing. In 600 x 440 no listed size
    // fits, so one fitted size is offered, still 4:3: 438 x 4 / 3 = 584.
    const Case cases[] = {
        {"room for all", {1024, 768}, 1, {"640 X 480", "800 X 600", "1024 X 768"}, "800 X 600", false},
        {"720 pixels high", {1366, 720}, 2, {"640 X 480", "800 X 600"}, "800 X 600", false},
        {"720 high, small stored", {1366, 720}, 0, {"640 X 480", "800 X 600"}, "640 X 480", false},
        {"an unknown room", {0, 0}, 2, {"640 X 480", "800 X 600", "1024 X 768"}, "1024 X 768", false},
        {"too small for all", {600, 440}, 2, {"584 X 438"}, "584 X 438", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsStore::setInt("screen_resolution", c.stored);
        // A fresh scene for each case keeps a page built for another room out of the way.
        scene = runMenuScene();
        BioMenu* menu = buildResolutionMenu(scene, nullptr, c.room);
        scene->showMenu(menu, nullptr, false, BioInputSource::None);
        advance(2);
        std::vector<std::string> offered;
        for (BioMenuItem* item : menu->items) {
            auto* button = dynamic_cast<BioMenuButton*>(item);
            // Items that aren't buttons, and the way back, are no sizes, so they stay out of the
            // comparison.
            if (!button || button->text == "BACK")
                continue;
            offered.push_back(button->text);
            const bool current = button->text == c.current;
            // The mark has two sides that must agree on each button: the current size is left out
            // of the default selection and its caption is green.
            EXPECT_EQ(button->noDefaultSelection, current) << button->text;
            ASSERT_NE(button->label, nullptr);
            EXPECT_EQ(button->label->getTextColor() == greenTextColor, current) << button->text;
        }
        EXPECT_EQ(offered, c.offered);
        bool noted = false;
        for (BioMenuItem* item : menu->items)
            noted = noted || firstText(item->node) == "This screen is too small for 640 x 480";
        EXPECT_EQ(noted, c.note);

        // The current size changes nothing when pressed.
        click(buttonTitled(menu, c.current));
        EXPECT_FALSE(director()->isEnded());
        // In the second row 800 x 600 is current but 2 is stored. Pressing it must leave the 2 and
        // not write 1, so the player's choice survives a stay on a smaller display.
        EXPECT_EQ(SettingsStore::getInt("screen_resolution", -1), c.stored);
    }
    // A size that fits is stored as itself, wherever it sits in the list.
    BioMenu* menu = buildResolutionMenu(scene, nullptr, cocos2d::Size(1366, 720));
    // The last case left 2 stored, and in this room that makes 800 x 600 the current size.
    // Pressing 640 x 480 is thus a change, and it ends the director, so it has to come after the
    // loop.
    scene->showMenu(menu, nullptr, false, BioInputSource::None);
    advance(2);
    click(buttonTitled(menu, "640 X 480"));
    EXPECT_EQ(SettingsStore::getInt("screen_resolution", -1), 0);
    EXPECT_TRUE(director()->isEnded());
}

} // namespace
