#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Director.h"
#include "GLView.h"
#include "GameplayFixture.h"
#include "Scheduler.h"
#include "Sprite.h"
#include "gameplay/GameWorldLayer.h"
#include "gameplay/HudController.h"
#include "gameplay/MasterControlScheme.h"
#include "gameplay/Scoreboard.h"
#include "gameplay/WarmupScreenLayer.h"
#include "objects/Player.h"
#include "objects/PlayerController.h"
#include "world/GameObjectManager.h"

namespace {

// Adds to the gameplay fixture the counted scenes, key input and the wait for a cross-fade. Tests
// that want a pause or results scene call installRunScenes() themselves; the others run without
// one from here.
class TessivarSceneTest : public GameplayFixture {
protected:
    // The pause and results scenes as the screens will give them: plain
    // scenes, counted.
    void installRunScenes()
    {
        runScenes.makePauseScene = [this](TessivarScene*) {
            ++pauseScenes;
            return cocos2d::Scene::create();
        };
        runScenes.makeResultsScene = [this](TessivarScene*) {
            ++resultsScenes;
            return cocos2d::Scene::create();
        };
    }
    void releaseKey(SDL_Scancode key)
    {
        // Zeroed first, so the fields not set here hold no stray values; the window id ties the
        // event to the game's own window.
        SDL_Event e{};
        e.type = SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(director()->getOpenGLView()->getSDLWindow());
        e.key.keysym.scancode = key;
        SDL_PushEvent(&e);
        // Pumps the queue at once, so the key has been handled when this returns, though its
        // effect on the run's state may need another frame.
        director()->getOpenGLView()->pollEvents();
    }
    // Lets a cross-fade of 0.25 s run to its end.
    void crossFade() { advance(20, 1.0f / 60.0f); }

    int pauseScenes = 0;
    int resultsScenes = 0;
};

TEST_F(TessivarSceneTest, ARunStartsWithTheWarmUpAndThenPlays)
{
    TessivarScene* scene = startRun(makeArena(3));
    GameDirector& run = scene->getDirector();
    EXPECT_EQ(run.getState(), GameState::WARM_UP);
    EXPECT_EQ(scene->getWarmupScreen()->getPhase(), 1);
    EXPECT_NE(run.getPlayerId(), 0u);
    EXPECT_EQ(run.getObjectManager()->getObjects().size(), 4u) << "the player and the arena's three objects";
    EXPECT_EQ(countPlayed("in_game.mp3"), 1);

    // The world stands still during the warm-up; 1.745 s of it, then play.
    const int frames = runUntilState(scene, GameState::PLAYING);
    // 1.745 s at 60 frames a second is 104.7 frames.
    EXPECT_NEAR(frames, 105, 2);
    EXPECT_EQ(scene->getWarmupScreen()->getPhase(), 0);
    advance(3);
    EXPECT_GT(run.getScoreboard()->elapsedTime, 0.0f);
}

TEST_F(TessivarSceneTest, TheWarmUpRunsOnRealTimeUnderSlowMotion)
{
    TessivarScene* scene = startRun(makeArena());
    scene->getScheduler()->setTimeScale(0.33f);
    // The scene's scheduler hands on scaled frame times; the warm-up undoes it.
    EXPECT_NEAR(runUntilState(scene, GameState::PLAYING), 105, 2);
}

TEST_F(TessivarSceneTest, InvalidCameraParametersFallBackToTheDefaultView)
{
    struct Case {
        ViewFitPolicy fit;
        float width, height;
    };
    // A zero height, a zero width and a policy number outside the enum: each has to be rejected as
    // a whole, so that no division by zero or half-valid view comes out.
    for (const Case& c : {Case{ViewFitPolicy::FIT_HEIGHT, 100, 0}, Case{ViewFitPolicy::FILL, 0, 40},
                          Case{static_cast<ViewFitPolicy>(7), 100, 40}}) {
        Arena* arena = makeArena();
        arena->cameraParams.fit = c.fit;
        arena->cameraParams.viewWidth = c.width;
        arena->cameraParams.viewHeight = c.height;
        TessivarScene* scene = startRun(arena);
        // 55 x 48 fitted to the height of a 16:9 window.
        EXPECT_NEAR(scene->getWorldLayer()->getViewSize().width, 119.47f, 0.01f);
        EXPECT_NEAR(scene->getWorldLayer()->getViewSize().height, 67.2f, 0.01f);
    }
}

TEST_F(TessivarSceneTest, EscPausesOnceAndResumingGoesThroughTheWarmUp)
{
    installRunScenes();
    TessivarScene* scene = startRun(makeArena(1));
    runUntilState(scene, GameState::PLAYING);
    // Releasing the key is what pauses; no key-down is sent. Both releases arrive before the next
    // frame, while the first request is still waiting.
    releaseKey(SDL_SCANCODE_ESCAPE);
    releaseKey(SDL_SCANCODE_ESCAPE);
    advance(1);
    EXPECT_EQ(scene->getDirector().getState(), GameState::PAUSED);
    EXPECT_EQ(pauseScenes, 1) << "a second pause input opens nothing";
    crossFade();
    // The level stops once the pause scene has fully covered it, hence the wait for the fade.
    EXPECT_FALSE(scene->isStarted()) << "covered, the game stops";

    // The pause scene's Resume: pop, then warm-up at once.
    director()->popScene();
    // The flag applies the state right away, so play can't go on for a frame between the pop and
    // the warm-up.
    scene->getDirector().setState(GameState::WARM_UP, true);
    advance(1);
    EXPECT_TRUE(scene->isStarted());
    // Resuming gives the full warm-up of about 105 frames again, not a shortened one.
    EXPECT_EQ(runUntilState(scene, GameState::PLAYING) > 90, true);
}

TEST_F(TessivarSceneTest, TheFadedPauseButtonStillAnswersAClick)
{
    installRunScenes();
    TessivarScene* scene = startRun(makeArena());
    runUntilState(scene, GameState::PLAYING);
    advance(20); // the keyboard has control: the button fades out
    cocos2d::Node* button = scene->getChildByTag(TessivarScene::kPauseButtonTag);
    ASSERT_NE(button, nullptr);
    // Makes sure the button really is invisible, or the click below would prove nothing about a
    // faded one.
    EXPECT_EQ(button->getOpacity(), 0);
    const Uint32 window = SDL_GetWindowID(director()->getOpenGLView()->getSDLWindow());
    const int height = static_cast<int>(windowSize().height);
    // Press and release are queued together and pumped once, so the whole click falls into one
    // frame.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = window;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = 3; // the bottom-left corner
        // SDL counts y from the top, so the bottom of the window is at its height.
        e.button.y = height - 3;
        SDL_PushEvent(&e);
    }
    director()->getOpenGLView()->pollEvents();
    advance(1);
    EXPECT_EQ(scene->getDirector().getState(), GameState::PAUSED);
    EXPECT_EQ(pauseScenes, 1);
}

TEST_F(TessivarSceneTest, TheMicrobeStopsWhileThePointerIsOutsideTheWindow)
{
    TessivarScene* scene = startRun(makeArena(), ControlSchemeId::MOUSE);
    runUntilState(scene, GameState::PLAYING);
    // The mouse must be the source in control, otherwise the throttle checked below would come
    // from another device.
    ASSERT_EQ(scene->getControlScheme()->getActiveSourceId(), ControlSchemeId::MOUSE);
    Player* player = scene->getDirector().getPlayer();
    ASSERT_NE(player, nullptr);
    PlayerController* controller = player->getController();
    ASSERT_NE(controller, nullptr);

    // Through SDL's queue and the window's event pump, as the pointer's
    // events arrive while playing.
    const Uint32 window = SDL_GetWindowID(director()->getOpenGLView()->getSDLWindow());
    auto moveTo = [window](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = window;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    };
    auto windowEvent = [window](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window;
        e.window.event = what;
        SDL_PushEvent(&e);
    };
    // Events are pumped before the frame advances, so a movement or an exit takes effect in the
    // frame it arrives.
    auto frame = [this] {
        director()->getOpenGLView()->pollEvents();
        advance(1);
    };
    const int w = static_cast<int>(windowSize().width), h = static_cast<int>(windowSize().height);
    struct Exit {
        const char* where;
        int x, y; // the last position SDL reports inside, at the edge
    };
    // Both exits happen at a corner, where the last known position still asks for full throttle:
    // stopping has to come from the leave event, not from the coordinates. Each round ends with
    // the pointer back inside, so the next starts clean.
    for (const Exit& exit : {Exit{"lower left", 0, h - 1}, Exit{"upper left", 0, 0}}) {
        SCOPED_TRACE(exit.where);
        // Steering towards the corner: full throttle.
        moveTo(exit.x, exit.y);
        frame();
        EXPECT_NEAR(controller->targetThrottle, 1.0f, 1e-4f);

        // Out of the window: stopped within the frame, and it stays so.
        windowEvent(SDL_WINDOWEVENT_LEAVE);
        frame();
        // Compared exactly, because the throttle is set to 0 and not eased towards it.
        EXPECT_EQ(controller->targetThrottle, 0.0f);
        controller->targetThrottle = 0.5f; // whatever was written, the next frame writes 0 again
        frame();
        EXPECT_EQ(controller->targetThrottle, 0.0f);

        // Back in, above the centre: it swims upwards again.
        windowEvent(SDL_WINDOWEVENT_ENTER);
        // The top of the window, centred: straight up, which is heading 0.
        moveTo(w / 2, 0);
        frame();
        EXPECT_NEAR(controller->targetThrottle, 1.0f, 1e-4f);
        EXPECT_NEAR(controller->targetHeading, 0.0f, 1e-4f);
    }
}

TEST_F(TessivarSceneTest, WithoutAPauseSceneTheRunStaysPaused)
{
    TessivarScene* scene = startRun(makeArena());
    runUntilState(scene, GameState::PLAYING);
    // No pause scene was installed, so there is nothing to push: the state must change all the
    // same and the run stay on screen.
    scene->pauseGame();
    advance(5);
    EXPECT_EQ(scene->getDirector().getState(), GameState::PAUSED);
    EXPECT_EQ(director()->getRunningScene(), scene);
}

TEST_F(TessivarSceneTest, TwoEndingsInOneFrameMakeOneResultsScene)
{
    installRunScenes();
    Arena* arena = makeArena();
    arena->healthBonus = 500;
    TessivarScene* scene = startRun(arena);
    runUntilState(scene, GameState::PLAYING);
    // A bonus put there beforehand, with an arena that grants one, so the 0 below shows that
    // losing overwrites it and not merely that none was added.
    scene->getDirector().getScoreboard()->setScore(ScoreCategory::HEALTH_BONUS, 77);
    scene->getDirector().setState(GameState::LOST, false);
    // Asked for before the first ending has been delivered; the first one stands and this one is
    // dropped.
    scene->getDirector().setState(GameState::WON, false);
    advance(1);
    EXPECT_EQ(scene->getDirector().getState(), GameState::LOST);
    EXPECT_EQ(resultsScenes, 1);
    EXPECT_EQ(scene->getDirector().getScoreboard()->getScore(ScoreCategory::HEALTH_BONUS), 0)
        << "a lost run gets no health bonus";
}

TEST_F(TessivarSceneTest, AScriptThatEndsTheRunInItsFirstUpdateEndsItOnce)
{
    // The first update runs while the level starts, before the warm-up is
    // asked for: the run must stay ended under its one results scene.
    for (bool won : {false, true}) {
        SCOPED_TRACE(won ? "won" : "lost");
        installRunScenes();
        // Counted afresh for each outcome, as the fixture and its counters live through both
        // rounds.
        pauseScenes = resultsScenes = 0;
        Arena* arena = makeArena();
        // The script calls endGame on every update, so the run must also shrug off the repeated
        // requests.
        arena->script = std::string("function update(dt) Director.endGame(") + (won ? "true" : "false") + ") end";
        // Created here and run further down, so that the listener is in place before the level
        // starts and the first state change is not missed.
        TessivarScene* scene = TessivarScene::create(arena, 2, makePlayerSpec());
        std::vector<std::pair<int, int>> delivered;
        scene->getDirector().onStateChanged = [&delivered](int from, int to) { delivered.emplace_back(from, to); };
        runScene(scene);
        advance(1);
        scene->pauseGame(); // Esc over the ended run
        advance(150);       // longer than a warm-up
        const int ended = won ? GameState::WON : GameState::LOST;
        EXPECT_EQ(scene->getDirector().getState(), ended);
        // One change, straight from PLAYING to the ending: a WARM_UP entry would mean that the
        // start had overridden the script's ending.
        EXPECT_EQ(delivered, (std::vector<std::pair<int, int>>{{GameState::PLAYING, ended}}));
        EXPECT_EQ(resultsScenes, 1);
        EXPECT_EQ(pauseScenes, 0) << "an ended run is not paused";
        // The listener writes to a vector local to this round, so it is taken off before the scene
        // lives on and changes state again.
        scene->getDirector().onStateChanged = nullptr;

        // Restart from the results: a new run, through the warm-up.
        director()->popScene();
        scene->restartLevel();
        advance(1);
        // One results scene from the first run and one from the restarted one.
        EXPECT_EQ(resultsScenes, 2) << "the restarted run's script ends it again, once";
    }
}

TEST_F(TessivarSceneTest, SlowMotionOfAPopupEndsWithTheRun)
{
    struct Case {
        const char* name;
        bool restart;
    };
    for (const Case& c : {Case{"restart", true}, Case{"leave", false}}) {
        SCOPED_TRACE(c.name);
        installRunScenes();
        // Leaving returns to the scene below, so the run is pushed onto a menu instead of being
        // the only scene.
        runScene(cocos2d::Scene::create()); // the menu below the run
        TessivarScene* scene = TessivarScene::create(makeArena(), 2, makePlayerSpec());
        director()->pushScene(scene);
        advance(1);
        runUntilState(scene, GameState::PLAYING);
        ASSERT_TRUE(GameDirector::showPopup("TUTORIAL_CONTROLS", true));
        // The run ends while the popup has slowed it.
        for (int i = 0; i < 600 && scene->getScheduler()->getTimeScale() > 0.5f; ++i)
            advance(1);
        ASSERT_LT(scene->getScheduler()->getTimeScale(), 0.5f);
        scene->getDirector().setState(GameState::LOST, false);
        advance(1);
        crossFade();
        director()->popScene();
        if (c.restart) {
            scene->restartLevel();
            // Checked right after the call: the old popup's slowdown has to go with the old level,
            // not wait for some later frame.
            EXPECT_FLOAT_EQ(scene->getScheduler()->getTimeScale(), 1.0f);
            runUntilState(scene, GameState::PLAYING);
            // Long enough for a slow-motion action left over from the old popup to show itself in
            // the new run.
            advance(120);
            EXPECT_FLOAT_EQ(scene->getScheduler()->getTimeScale(), 1.0f) << "the new run plays at full speed";
        } else {
            // Leaving takes the scene off the director's stack, so the test holds it while it
            // still reads the scheduler and waits for the fade.
            scene->retain();
            scene->leaveLevel();
            EXPECT_FLOAT_EQ(scene->getScheduler()->getTimeScale(), 1.0f);
            crossFade();
            scene->release();
        }
    }
}

TEST_F(TessivarSceneTest, AWonRunEarnsTheHealthBonusOfWhatIsLeft)
{
    installRunScenes();
    Arena* arena = makeArena();
    arena->healthBonus = 500;
    TessivarScene* scene = startRun(arena);
    runUntilState(scene, GameState::PLAYING);
    Player* player = scene->getDirector().getPlayer();
    ASSERT_NE(player, nullptr);
    const int full = scene->getPlayerSpec()->health;
    player->takeDamage(full / 2);
    // Subtracting the half instead of halving again keeps an odd health right: of 5, a hit of 2
    // leaves 3.
    ASSERT_EQ(player->getHealth(), full - full / 2);
    scene->getDirector().setState(GameState::WON, false);
    advance(1);
    // The bonus is the share of health left times the arena's 500, cut to a whole number: 50 of
    // 100 would give 250.
    EXPECT_EQ(scene->getDirector().getScoreboard()->getScore(ScoreCategory::HEALTH_BONUS),
              static_cast<int>(static_cast<float>(full - full / 2) / static_cast<float>(full) * 500.0f));
    EXPECT_EQ(resultsScenes, 1);
}

TEST_F(TessivarSceneTest, RestartFromTheResultsRebuildsTheLevelOnce)
{
    installRunScenes();
    TessivarScene* scene = startRun(makeArena(2));
    runUntilState(scene, GameState::PLAYING);
    // Held, so that a new background can't take its address.
    cocos2d::Node* oldBackground = scene->getBackgroundRoot();
    oldBackground->retain();
    scene->getDirector().setState(GameState::WON, false);
    advance(1);
    crossFade();
    ASSERT_EQ(resultsScenes, 1);

    // The results scene's Restart: pop itself, then restart the level.
    director()->popScene();
    scene->restartLevel();
    EXPECT_NE(scene->getBackgroundRoot(), oldBackground);
    EXPECT_EQ(oldBackground->getParent(), nullptr);
    oldBackground->release();
    // The level is rebuilt inside restartLevel(): the player and the arena's two objects are there
    // before another frame runs.
    EXPECT_EQ(scene->getDirector().getObjectManager()->getObjects().size(), 3u);
    advance(1);
    EXPECT_EQ(scene->getDirector().getState(), GameState::WARM_UP);
    // A restarted run gets the full warm-up, as a first one does.
    EXPECT_GT(runUntilState(scene, GameState::PLAYING), 90);
    // The old run's ending must not carry over and open a second results scene.
    EXPECT_EQ(resultsScenes, 1);
}

TEST_F(TessivarSceneTest, LeavingFromThePauseSceneFreesEverythingOnce)
{
    installRunScenes();
    // A menu below the run, as the shop is.
    runScene(cocos2d::Scene::create());
    TessivarScene* scene = TessivarScene::create(makeArena(2), 2, makePlayerSpec());
    director()->pushScene(scene);
    advance(1);
    runUntilState(scene, GameState::PLAYING);
    scene->pauseGame();
    advance(1);
    crossFade();
    // The pause scene's Main menu: pop itself, then leave the level; the
    // scene's cleanup runs the teardown again, which must do nothing.
    director()->popScene();
    scene->leaveLevel();
    // Stands in for that second teardown, and comes before the fade ends, while the scene is still
    // sure to be alive.
    scene->stopLevel();
    crossFade();
    // Only the address is compared, since the scene may be freed once the fade is over.
    EXPECT_NE(director()->getRunningScene(), scene);
    EXPECT_EQ(musicId, -1) << "leaving stops the run's music";
}

TEST_F(TessivarSceneTest, LeaveAndRestartFromPauseAndResultsTearDownOnce)
{
    struct Case {
        bool fromResults;
        bool restart;
    };
    // Both ways to end a run crossed with both ways out, each with a scene of its own on a fresh
    // menu.
    for (const Case& c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(std::string(c.fromResults ? "results" : "pause") + (c.restart ? " restart" : " leave"));
        installRunScenes();
        runScene(cocos2d::Scene::create()); // the menu below the run
        TessivarScene* scene = TessivarScene::create(makeArena(2), 2, makePlayerSpec());
        director()->pushScene(scene);
        advance(1);
        runUntilState(scene, GameState::PLAYING);
        if (c.fromResults)
            scene->getDirector().setState(GameState::LOST, false);
        else
            scene->pauseGame();
        advance(1);
        crossFade();
        director()->popScene(); // the pause or results scene goes first
        if (c.restart) {
            scene->restartLevel();
            // Three objects again and not five or six: the old level's were taken away before the
            // new ones were built.
            EXPECT_EQ(scene->getDirector().getObjectManager()->getObjects().size(), 3u);
            advance(1);
            EXPECT_EQ(scene->getDirector().getState(), GameState::WARM_UP);
        } else {
            scene->leaveLevel();
            crossFade();
            EXPECT_NE(director()->getRunningScene(), scene);
        }
    }
}

TEST_F(TessivarSceneTest, APopupSlowsTheRunOnlyWhileItShows)
{
    TessivarScene* scene = startRun(makeArena());
    runUntilState(scene, GameState::PLAYING);
    // An unknown popup name is refused, with false as the answer, and must not hold up the real
    // one asked for next.
    EXPECT_FALSE(GameDirector::showPopup("TUTORIAL_NO_SUCH_THING", false));
    EXPECT_TRUE(GameDirector::showPopup("TUTORIAL_CONTROLS", false));
    // The popup waits behind the device hint, slows the run to a third while
    // it shows, and gives the full speed back when it leaves.
    float slowest = 1.0f;
    int slowFrames = 0;
    for (int i = 0; i < 1200; ++i) {
        advance(1);
        const float scale = scene->getScheduler()->getTimeScale();
        slowest = std::min(slowest, scale);
        // Counts frames at a third of the speed, with a little room above 0.33; the loop ends once
        // full speed returns after such a frame.
        slowFrames += scale < 0.34f;
        if (slowFrames > 0 && scale == 1.0f)
            break;
    }
    EXPECT_NEAR(slowest, 0.33f, 1e-4f);
    // These are real frames, so the slowdown has to last more than a second on the clock.
    EXPECT_GT(slowFrames, 60) << "slowed for as long as the popup shows";
    EXPECT_FLOAT_EQ(scene->getScheduler()->getTimeScale(), 1.0f);
    scene->stopLevel();
    EXPECT_FALSE(GameDirector::showPopup("TUTORIAL_CONTROLS", false)) << "no run, no popup";
    scene->startLevel();
}

TEST_F(TessivarSceneTest, TheBackgroundFollowsTheArenasEnvironment)
{
    struct Case {
        int environment;
        size_t layers;
    };
    for (const Case& c : {Case{0, 6}, Case{1, 8}, Case{5, 6}}) {
        SCOPED_TRACE(c.environment);
        Arena* arena = makeArena();
        arena->environment = c.environment;
        TessivarScene* scene = TessivarScene::create(arena, 2, makePlayerSpec());
        cocos2d::Node* root = scene->getBackgroundRoot();
        ASSERT_NE(root, nullptr);
        // Environment 0 gives 7 children in all, environment 1 gives 9.
        EXPECT_EQ(root->getChildrenCount(), 1 + c.layers) << "a colour layer and the set's layers";
        if (c.environment != 1) {
            // The first tiled layer at zoom 1 with the view at (0, 0), anchored mid-screen.
            auto* tiles = dynamic_cast<cocos2d::SpriteExt*>(root->getChildren().at(1));
            ASSERT_NE(tiles, nullptr);
            const cocos2d::Size view = scene->getWorldLayer()->getViewSize();
            // The view's left edge lies half a width left of the anchor, and tiles repeat every 60
            // units. fmod keeps the sign, so the offset is negative: a view 150 wide gives
            // fmod(-75, 60) = -15, which is -0.25 of a tile.
            EXPECT_NEAR(tiles->getUVRect().origin.x, std::fmod(-0.5f * view.width, 60.0f) / 60.0f, 1e-4f);
            EXPECT_NEAR(tiles->getUVRect().origin.y, std::fmod(-0.5f * view.height, 60.0f) / 60.0f, 1e-4f);
        }
        runScene(scene);
    }
}

} // namespace
