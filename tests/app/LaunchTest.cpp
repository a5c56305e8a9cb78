// The application's launch step and focus hooks, and the splash screen, on
// the real engine headless with the built data tree and the recording audio
// backend.

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "AudioEngine.h"
#include "Director.h"
#include "FileUtils.h"
#include "GLView.h"
#include "Restart.h"
#include "Scene.h"
#include "Sprite.h"
#include "TextureCache.h"
#include "app/AppDelegate.h"
#include "app/AudioManager.h"
#include "app/SceneRoles.h"
#include "app/SettingsStore.h"
#include "resources/Images.h"
#include "resources/Sounds.h"
#include "screens/DesktopMainMenuScene.h"
#include "screens/SplashScreenScene.h"

using cocos2d::Director;
using cocos2d::experimental::AudioEngine;
using cocos2d::experimental::SilentAudioBackend;

namespace {

// Fixture that leaves the director without scenes or a window, so that the AppDelegate under test
// does the opening itself. Sounds go to a recording backend, and tests read its call list through
// `recorder`. The app's audio globals, `musicId` and `loopingEffects`, outlive a single test, so
// they are reset on both sides of it.
class LaunchTest : public ProfileFixture {
protected:
    void SetUp() override
    {
        // The last argument 0 keeps a driver already chosen in the environment; the data root
        // below is replaced whatever it was.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("TESSIVAR_RESOURCE_ROOT", TESSIVAR_TEST_DATA_DIR, 1);
        // The resource root has to be in the environment before this call, since the base set-up
        // renews the search paths.
        ProfileFixture::SetUp(); // fresh profile, fresh search paths

        director()->purge();
        director()->setOpenGLView(nullptr); // the launch opens its own window
        auto backend = std::make_unique<SilentAudioBackend>();
        // Take the raw pointer before the move: afterwards `backend` is null and the audio engine
        // owns the object.
        recorder = backend.get();
        AudioEngine::setBackend(std::move(backend));
        musicId = -1;
        loopingEffects.clear();
    }

    void TearDown() override
    {
        // Scenes go first, then the pool drops objects that were waiting for release, both while
        // the audio engine is still up for anything their destructors do with it.
        director()->purge();
        cocos2d::AutoreleasePool::getCurrentPool()->clear();
        AudioEngine::end();
        loopingEffects.clear();
        musicId = -1;
        setenv("TESSIVAR_RESOURCE_ROOT", "", 1);
        // Dropped after the root has changed, so that the next user of FileUtils doesn't inherit
        // this test's search paths.
        cocos2d::FileUtils::destroyInstance();
        ProfileFixture::TearDown();
    }

    static Director* director() { return Director::getInstance(); }

    // Runs the main loop on simulated time, in fixed steps and without sleeping. Adding 0.05f
    // repeatedly doesn't land exactly on the target, so the small tolerance prevents one step too
    // many: 0.15 s gives the steps at 0, 0.05 and 0.10, three in all.
    static void advance(float seconds, float step = 0.05f)
    {
        for (float t = 0; t < seconds - 1e-4f; t += step)
            director()->mainLoop(step);
    }

    // File names of the recorded plays at exactly this volume, in call order and with repeats
    // kept. Folders are stripped, so the result can be compared with the names in the sound table.
    // The exact float comparison suits values passed through unchanged, such as the 0 used for
    // silent loading.
    std::vector<std::string> playedFiles(float volume) const
    {
        std::vector<std::string> files;
        for (const auto& call : recorder->calls())
            if (call.what == "play" && call.volume == volume)
                files.push_back(std::filesystem::path(call.file).filename().string());
        return files;
    }

    // Not owned: the audio engine holds the backend that SetUp gave it.
    SilentAudioBackend* recorder = nullptr;
};

// Follows one launch from stored settings to the main menu. The steps depend on each other: the
// splash must be running before its timing is checked, and its loading must be over before the
// menu can appear.
TEST_F(LaunchTest, OpensStoredWindowThenSplashLoadsEverythingAndOpensMainMenu)
{
    SettingsStore::setBool("fullscreen_enabled", false);
    SettingsStore::setInt("screen_resolution", 2);
    SettingsStore::setInt("sfx_volume", 1);
    SettingsStore::setInt("music_volume", 3);
    // Deliberately unlike what the launch sets, so that the later checks for 1/60 and for hidden
    // statistics can't pass on leftover values.
    director()->setAnimationInterval(0.5);
    director()->setDisplayStats(true);

    // The delegate takes the first scene as a callback, which the launch calls; here it is the
    // real splash.
    AppDelegate app(SplashScreenScene::run);
    ASSERT_TRUE(app.applicationDidFinishLaunching());

    // Save data first: the version of this build is recorded.
    EXPECT_EQ(SettingsStore::getString("current_version", ""), "1.1.5");

    // The five data folders, appended after the resource root, in order.
    const auto& paths = cocos2d::FileUtils::getInstance()->getSearchPaths();
    // Five folders plus at least one path ahead of them. It must be an assertion that stops the
    // test, because `paths.end() - 5` is undefined on a shorter list.
    ASSERT_GE(paths.size(), 6u);
    std::string root = cocos2d::FileUtils::getInstance()->getResourceRoot();
    std::vector<std::string> tail(paths.end() - 5, paths.end());
    EXPECT_EQ(tail, (std::vector<std::string>{root + "arenas/", root + "lua/", root + "fonts/", root + "sfx/",
                                              root + "gfx/"}));

    cocos2d::GLView* view = director()->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getFrameSize(), cocos2d::Size(1024, 768));
    EXPECT_FALSE(view->isFullscreen());
    EXPECT_FALSE(view->isCursorVisible()) << "the splash keeps the pointer hidden";

    EXPECT_EQ(effectsLevel, 1);
    EXPECT_EQ(musicLevel, 3);
    // The launch has to keep the backend already installed; with another one in its place,
    // `recorder` would miss the splash's sounds.
    EXPECT_EQ(AudioEngine::getBackend(), recorder);
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(director()->isDisplayStats());

    // The splash shows first, and loads nothing during its first 0.2 s.
    director()->mainLoop(0.0f);
    // The zero-length step above makes the splash the running scene without using up any of its
    // 0.2 s.
    auto* splash = dynamic_cast<SplashScreenScene*>(director()->getRunningScene());
    ASSERT_NE(splash, nullptr);
    // Three steps, still short of the 0.2 s at which loading begins.
    advance(0.15f);
    EXPECT_EQ(director()->getTextureCache()->getTextureForKey(GFX_BG_BLUR.getName()), nullptr);
    EXPECT_TRUE(playedFiles(0.0f).empty());
    EXPECT_FALSE(view->isCursorVisible());

    // Then one blocking step of at least 0.8 s loads every image and sound.
    auto started = std::chrono::steady_clock::now();
    // Two more steps bring the simulated time to 0.25 s, past the delay. The real clock is read
    // around them because the splash blocks inside a step, which simulated time doesn't show.
    advance(0.1f);
    double blocked = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Slightly under 0.8 because the remaining wait is cut down to whole milliseconds, which can
    // end it up to a millisecond early.
    EXPECT_GE(blocked, 0.79);

    for (Gfx* image : gfxResources)
        EXPECT_NE(director()->getTextureCache()->getTextureForKey(image->getName()), nullptr) << image->getName();
    // Volume 0 picks out the loading plays. Comparing whole lists catches a missing sound, a
    // repeated one and a changed order.
    std::vector<std::string> silent = playedFiles(0.0f);
    std::vector<std::string> expected;
    for (Sound* sound : soundResources)
        expected.push_back(sound->getName());
    EXPECT_EQ(silent, expected) << "every sound played once, silently, in table order";

    // The main menu takes the splash's place at once, pointer shown.
    director()->mainLoop(1.0f / 60);
    // During a transition the running scene would be the transition itself and the cast would give
    // null. The scene count of one then shows that the splash was replaced and not left
    // underneath.
    EXPECT_NE(dynamic_cast<DesktopMainMenuScene*>(director()->getRunningScene()), nullptr)
        << "replaced without a transition";
    EXPECT_EQ(director()->getSceneCount(), 1u);
    EXPECT_TRUE(view->isCursorVisible());
}

// Relaunches on one profile, once for each case, and compares the window with the stored settings.
// Anything but index 1 or 2 gives 640x480 when windowed, negative indices included.
TEST_F(LaunchTest, WindowFollowsStoredDisplaySettings)
{
    struct Case {
        const char* what;
        bool storeFullscreen; // false: nothing stored
        bool fullscreen;
        int resolution;
        bool expectFullscreen;
        cocos2d::Size size; // windowed only
    };
    // "nothing stored" must stay first: the profile is shared by the cases and nothing removes a
    // setting once a later case has stored it.
    const Case cases[] = {
        {"nothing stored", false, false, 0, true, {}},
        {"full screen", true, true, 2, true, {}},
        {"800x600", true, false, 1, false, {800, 600}},
        {"1024x768", true, false, 2, false, {1024, 768}},
        {"index 0", true, false, 0, false, {640, 480}},
        {"index 3", true, false, 3, false, {640, 480}},
        {"index -1", true, false, -1, false, {640, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.storeFullscreen) {
            SettingsStore::setBool("fullscreen_enabled", c.fullscreen);
            SettingsStore::setInt("screen_resolution", c.resolution);
        }
        // A view left from the previous case would be kept by the launch, and the new settings
        // would never reach a window.
        director()->setOpenGLView(nullptr);
        // The launch appends its data folders to the search paths, so without a fresh instance
        // they would pile up from case to case.
        cocos2d::FileUtils::destroyInstance();

        bool firstSceneRan = false;
        // The callback refers to `firstSceneRan`, which is declared first and so outlives the
        // delegate.
        AppDelegate app([&] { firstSceneRan = true; });
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_TRUE(firstSceneRan);
        cocos2d::GLView* view = director()->getOpenGLView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->isFullscreen(), c.expectFullscreen);
        // A full-screen window takes its size from the display, so there is no fixed size to
        // expect.
        if (!c.expectFullscreen) {
            EXPECT_EQ(view->getFrameSize(), c.size);
            // Whole on the display, never off its edge.
            SDL_Rect usable{};
            // The usable bounds leave out panels and docks, and their origin need not be 0,0,
            // which is why the edges below are compared with `usable.x` and `usable.y`.
            ASSERT_EQ(SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(view->getSDLWindow()), &usable), 0);
            int x = 0, y = 0, w = 0, h = 0;
            SDL_GetWindowPosition(view->getSDLWindow(), &x, &y);
            SDL_GetWindowSize(view->getSDLWindow(), &w, &h);
            // Touching the right or bottom edge is allowed; one pixel beyond it is not.
            EXPECT_TRUE(x >= usable.x && y >= usable.y && x + w <= usable.x + usable.w && y + h <= usable.y + usable.h)
                << w << "x" << h << " at " << x << "," << y;
        }
        EXPECT_FALSE(view->isCursorVisible());
    }
}

// The stored size on displays with less room: a listed size that fits the
// usable area (panels and the window's frame taken off) or, when none does,
// the largest window of their shape; the stored choice itself stays.
TEST(WindowSizeTest, AStoredSizeTheDisplayHasNoRoomForGivesWayToOneThatFits)
{
    struct Case {
        const char* what;
        int stored;
        cocos2d::Size room;
        int fitting; // -1: none
        cocos2d::Size window;
    };
    // When no listed size fits, the expected windows are whole multiples of 4x3. For 600x440,
    // 600/4 is 150 and 440/3 is 146 in whole numbers; the smaller gives 584x438. For 3x2 both
    // quotients are 0, and one unit, 4x3, is the floor. A room of 0x0 means unknown and limits
    // nothing. An unknown index that has room is returned as it is, not corrected.
    const Case cases[] = {
        {"room for all", 2, {1280, 800}, 2, {1024, 768}},
        {"exactly room", 2, {1024, 768}, 2, {1024, 768}},
        {"720 high", 2, {1366, 720}, 1, {800, 600}},
        {"720 high, a size that fits", 0, {1366, 720}, 0, {640, 480}},
        {"only the smallest fits", 1, {700, 500}, 0, {640, 480}},
        {"an unknown index, room for its size", 7, {700, 500}, 7, {640, 480}},
        {"none fits", 2, {600, 440}, -1, {584, 438}},
        {"none fits, a narrow screen", 0, {500, 900}, -1, {500, 375}},
        {"room unknown", 2, {0, 0}, 2, {1024, 768}},
        {"a room of next to nothing", 1, {3, 2}, -1, {4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No case stores -1, so it can stand for an empty result without being mistaken for an
        // index.
        const std::optional<int> fitting = fittingResolution(c.stored, c.room);
        EXPECT_EQ(fitting.value_or(-1), c.fitting);
        const cocos2d::Rect window = windowRectFor(c.stored, c.room);
        EXPECT_EQ(window.origin, cocos2d::Vec2::ZERO);
        EXPECT_EQ(window.size, c.window);
    }
}

// A launch that finds a window already set must leave it alone and still do its other steps:
// search paths, frame rate and first scene.
TEST_F(LaunchTest, AnExistingViewIsKeptAndTheRestOfTheLaunchRuns)
{
    SettingsStore::setBool("fullscreen_enabled", false);
    SettingsStore::setInt("screen_resolution", 2);
    // Smaller than the stored 1024x768, so that a launch which resized or replaced the window
    // would be noticed.
    auto* view = cocos2d::GLViewImpl::createWithRect("already open", cocos2d::Rect(0, 0, 320, 240));
    ASSERT_NE(view, nullptr);
    // The launch hides the pointer in a window it opens itself; showing it here makes any such
    // change visible.
    view->showCursor();
    director()->setOpenGLView(view);

    bool firstSceneRan = false;
    AppDelegate app([&] { firstSceneRan = true; });
    ASSERT_TRUE(app.applicationDidFinishLaunching());

    EXPECT_EQ(director()->getOpenGLView(), view);
    EXPECT_EQ(view->getFrameSize(), cocos2d::Size(320, 240));
    EXPECT_TRUE(view->isCursorVisible()) << "the pointer of a view we didn't open is left alone";
    // Finding an image by its name shows that the data folders were added on this path too.
    EXPECT_TRUE(cocos2d::FileUtils::getInstance()->isFileExist(GFX_HARROWMEDE.getName()));
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60);
    EXPECT_TRUE(firstSceneRan);
}

// Missing images must not stop the splash: it still has to reach its end and hand over to the
// menu.
TEST_F(LaunchTest, SplashWithoutItsLogoStillOpensTheMainMenu)
{
    // A data tree with nothing in it: the mark and every image are missing.
    std::string empty = profileDir() + "/empty-data";
    std::filesystem::create_directories(empty);
    setenv("TESSIVAR_RESOURCE_ROOT", empty.c_str(), 1);
    // Makes the launch work with a new instance, created after the root was pointed at the empty
    // folder.
    cocos2d::FileUtils::destroyInstance();
    SettingsStore::setBool("fullscreen_enabled", false);

    AppDelegate app(SplashScreenScene::run);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // Six steps, enough to pass the 0.2 s delay and the loading; the frame after them brings in
    // the next scene.
    advance(0.3f);
    director()->mainLoop(1.0f / 60);
    EXPECT_NE(dynamic_cast<MainMenuRole*>(director()->getRunningScene()), nullptr);
}

// The scale is 0.75 * window / logo, capped at 1. In a 640 window the limit is 480, so a 1000 wide
// logo gets 480 / 1000 = 0.48 and a 300 wide one stays at 1.
TEST(SplashScreenTest, LogoFitsThreeQuartersOfTheWindowWidth)
{
    struct Case {
        float logo, window, scale;
    };
    const Case cases[] = {
        {1000, 640, 0.48f}, // wider: shrunk to exactly 75 %
        {768, 640, 0.625f},
        {480, 640, 1.0f},   // exactly 75 %: left alone
        {300, 640, 1.0f},   // narrower: never enlarged
        {768, 1024, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.logo << " in " << c.window);
        float scale = SplashScreenScene::logoScale(c.logo, c.window);
        EXPECT_FLOAT_EQ(scale, c.scale);
        // The tolerance covers float rounding in the product, which may land just above the limit.
        EXPECT_LE(c.logo * scale, c.window * 0.75f + 1e-3f);
    }
}

// What is left of 800 ms, cut down to whole milliseconds and never negative. With 0.3433 s
// elapsed, 456.7 ms remain and 456 is returned; with 0.7999 s, the last 0.1 ms becomes 0.
TEST(SplashScreenTest, WaitsOutTheMinimumInWholeMilliseconds)
{
    struct Case {
        double elapsed;
        int64_t millis;
    };
    const Case cases[] = {
        {0.0, 800}, {0.3, 500}, {0.8 - 0.4567, 456}, {0.7999, 0}, {0.8, 0}, {2.5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplashScreenScene::remainingWaitMillis(c.elapsed), c.millis) << c.elapsed;
}

// ---- focus hooks ----

// Stands for the in-game scene: a game in a given state that counts the
// pause requests it gets.
class GameScene : public cocos2d::Scene, public GameSceneRole {
public:
    // The usual cocos2d creation: the new object's one reference is handed to the autorelease
    // pool, so the caller doesn't delete it and must show or retain it before the pool is cleared.
    static GameScene* create(int state)
    {
        auto* scene = new GameScene();
        scene->state = state;
        scene->init();
        scene->autorelease();
        return scene;
    }
    int getGameState() const override { return state; }
    // Counts without changing `state`, so the hooks keep seeing the state the case asked for.
    void pauseGame() override { ++pauses; }

    int state = 1;
    int pauses = 0;
};

// Tests the focus hooks without running the launch, so this set-up supplies what they need from
// it: a window, the sound folder and the volume levels.
class FocusTest : public LaunchTest {
protected:
    void SetUp() override
    {
        LaunchTest::SetUp();
        auto* view = cocos2d::GLViewImpl::createWithRect("focus", cocos2d::Rect(0, 0, 160, 120));
        ASSERT_NE(view, nullptr);
        director()->setOpenGLView(view);
        cocos2d::FileUtils::getInstance()->addSearchPath("sfx");
        setEffectsLevel(2);
        setMusicLevel(2);
    }

    // The director takes its first scene through `runWithScene` and later ones through
    // `replaceScene`. Either way the change waits for the next frame, so a zero-length step is run
    // to make the scene current before returning.
    void show(cocos2d::Scene* scene)
    {
        if (director()->getRunningScene())
            director()->replaceScene(scene);
        else
            director()->runWithScene(scene);
        director()->mainLoop(0.0f);
    }

    // A stopped or unknown id reports ERROR, so both helpers are false for it.
    static bool paused(int id) { return AudioEngine::getState(id) == AudioEngine::PAUSED; }
    static bool playing(int id) { return AudioEngine::getState(id) == AudioEngine::PLAYING; }
};

TEST_F(FocusTest, BackgroundPausesARunningGameAndItsAudio)
{
    struct Case {
        int state;
        bool pausesGame;
    };
    // 0 paused, 1 playing, 2 won, 3 lost, 4 warm-up.
    const Case cases[] = {{0, false}, {1, true}, {2, true}, {3, true}, {4, true}};
    // A game already paused (state 0) must not be asked again; the other four states are, finished
    // games included.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "game state " << c.state);
        AppDelegate app({});
        GameScene* game = GameScene::create(c.state);
        show(game);
        playMusic(&MUSIC_IN_GAME);
        // Kept in a local because pausing the game may set `musicId` to -1, and the old track's
        // state is still to be checked.
        int track = musicId;
        int loop = playEffect(&GAME_CONSTANT_BOOST, true);
        ASSERT_TRUE(playing(track));
        ASSERT_TRUE(playing(loop));

        app.applicationDidEnterBackground();
        EXPECT_TRUE(director()->isAnimationStopped());
        EXPECT_EQ(game->pauses, c.pausesGame ? 1 : 0);
        // Two outcomes for the music: a game that gets paused loses its track, while in one that
        // was paused already the track is merely held. The looping effect is held in both.
        if (c.pausesGame) {
            EXPECT_EQ(musicId, -1) << "the track is stopped for good";
            EXPECT_EQ(AudioEngine::getState(track), AudioEngine::ERROR);
        } else {
            EXPECT_EQ(musicId, track);
            EXPECT_TRUE(paused(track));
        }
        EXPECT_TRUE(paused(loop));

        // Back in a game scene nothing resumes: the pause menu does that.
        app.applicationWillEnterForeground();
        EXPECT_FALSE(director()->isAnimationStopped());
        EXPECT_TRUE(paused(loop));
        // Stopping the sounds in the engine is separate from the app's own bookkeeping, so the
        // loop list and `musicId` are reset as well before the next case.
        AudioEngine::stopAll();
        clearLoopingEffects();
        musicId = -1;
    }
}

// Whether the foreground hook resumes audio depends on the running scene, so the same pair of
// hooks is run first on the main menu and then on a plain scene.
TEST_F(FocusTest, ForegroundResumesAudioOnlyInTheMainMenu)
{
    AppDelegate app({});
    show(DesktopMainMenuScene::create());
    playMusic(&MUSIC_MAIN_MENU);
    int track = musicId;
    int loop = playEffect(&GAME_CONSTANT_BOOST, true);

    app.applicationDidEnterBackground();
    EXPECT_EQ(musicId, track) << "the menu's music is only paused";
    EXPECT_TRUE(paused(track));
    EXPECT_TRUE(paused(loop));

    app.applicationWillEnterForeground();
    EXPECT_TRUE(playing(track));
    EXPECT_TRUE(playing(loop));

    // A plain scene that is neither: paused audio stays paused.
    show(cocos2d::Scene::create());
    // The track was resumed above, so this pause is a new one, and the plain scene must leave it
    // in place.
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_TRUE(paused(track));
}

TEST_F(FocusTest, EndingTheApplicationSilencesEverything)
{
    // Declared outside the block so that the ids can still be queried once the delegate is
    // destroyed; its destructor is what is tested.
    int track, loop;
    {
        AppDelegate app({});
        playMusic(&MUSIC_MAIN_MENU);
        track = musicId;
        loop = playEffect(&GAME_CONSTANT_BOOST, true);
        // Makes sure there is a loop to clear, or the later check for an empty list would prove
        // nothing.
        ASSERT_FALSE(loopingEffects.empty());
    }
    EXPECT_EQ(AudioEngine::getState(track), AudioEngine::ERROR);
    EXPECT_EQ(AudioEngine::getState(loop), AudioEngine::ERROR);
    EXPECT_TRUE(loopingEffects.empty());
    EXPECT_EQ(musicId, -1);
    EXPECT_EQ(cocos2d::Application::getInstance(), nullptr);
}

// The restart call returns: it ends the director's loop and sets a request, and the process itself
// goes on, which lets the test look at both.
TEST_F(FocusTest, RestartEndsTheLoopAndLeavesTheRestartPending)
{
    AppDelegate app({});
    show(DesktopMainMenuScene::create());
    restartApplication();
    EXPECT_TRUE(director()->isEnded());
    EXPECT_TRUE(platform::isRestartRequested());
}

} // namespace
