// What a script asks of the game, in the real in-game scene: the physics
// world hears of a block's switching once a step whatever the script does,
// and a tutorial popup's slow motion does not bring a script within its
// limits to a stop.

#include <algorithm>
#include <string>
#include <vector>

#include "HostileArenas.h"
#include "Scheduler.h"
#include "ScriptFixture.h"
#include "gameplay/TessivarScene.h"
#include "world/ArenaLoader.h"

namespace {

constexpr double kSlowdown = ScriptLimits::kBuildSlowdown;

// spin(seconds): a library call that runs no instruction for that long of
// this thread's processor time.
int spin(lua_State* L)
{
    const double until = ScriptLimits::threadCpuSeconds() + lua_tonumber(L, 1);
    while (ScriptLimits::threadCpuSeconds() < until) {
    }
    return 0;
}

class ScriptSceneTest : public ScriptFixture {
protected:
    // The run's scene, after its warm-up.
    TessivarScene* play(Arena* arena)
    {
        TessivarScene* scene = startRun(arena);
        EXPECT_GE(runUntilState(scene, GameState::PLAYING), 0);
        return scene;
    }

    // This thread's processor time for one frame of the game.
    double timedFrame(float dt = 1.0f / 60.0f)
    {
        const double before = ScriptLimits::threadCpuSeconds();
        advance(1, dt);
        return ScriptLimits::threadCpuSeconds() - before;
    }

    static double median(std::vector<double> values)
    {
        if (values.empty())
            return 0.0;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }
};

TEST_F(ScriptSceneTest, ABlockSwitchedOffAndOnAllFrameLongCostsThePhysicsStepNothing)
{
    // The game's own limits. The arena: a large block over 600 small ones,
    // 100 debris on it and a bar across it made last; the script switches
    // the block off and on again as often as its budget lets it, every frame.
    ScriptBridge::setLimits(ScriptLimits::Settings());
    const std::string document = hostilearenas::gateDocument();

    play(arenaOf(document, ""));
    std::vector<double> bare;
    for (int i = 0; i < 60; ++i)
        bare.push_back(timedFrame());
    runScene(cocos2d::Scene::create()); // the run leaves, as after the results

    play(arenaOf(document, hostilearenas::kGateSwitcher));
    std::vector<double> switched;
    double worst = 0.0;
    for (int i = 0; i < 60; ++i) {
        const bool running = !ScriptBridge::isHalted();
        const double frame = timedFrame();
        worst = std::max(worst, frame);
        if (running)
            switched.push_back(frame);
    }
    ASSERT_GT(number("switched"), 20) << ScriptBridge::getLastError();
    std::printf("frames while switching: median %.2f ms, worst %.2f ms; without the script: median %.2f ms, worst "
                "%.2f ms; %s\n",
                median(switched) * 1000.0, worst * 1000.0, median(bare) * 1000.0,
                *std::max_element(bare.begin(), bare.end()) * 1000.0,
                ScriptBridge::isHalted() ? ScriptBridge::getLastError().c_str() : "not stopped");
    // No frame past the quarter second a script may cost the game.
    EXPECT_LT(worst, 0.25 * kSlowdown);
    // Beyond the arena's own frame, a frame of the script costs what its
    // limits hold it to (its own time and the game's work its calls did),
    // not a physics step that meets every body in the block's box once a
    // switch.
    const double script = ScriptLimits::worstFrameCpuSeconds() + ScriptLimits::worstFrameWorkSeconds();
    EXPECT_LT(median(switched), median(bare) + script + 0.005 * kSlowdown);
    EXPECT_EQ(ScriptBridge::getDroppedErrorCount(), 0) << ScriptBridge::getLastError();
}

TEST_F(ScriptSceneTest, ATutorialPopupsSlowMotionDoesNotStopAScriptWithinItsLimits)
{
    // A script of 3.5 ms a frame: within the frame budget (4 ms a frame
    // shown a sixtieth of a second after the last), and 0.21 s of the
    // 0.5 s a second of play may take. While the popup is shown the game
    // runs at a third of its speed: three times as many frames of the
    // game's time, yet the same number a second.
    ScriptBridge::setLimits(ScriptLimits::Settings());
    TessivarScene* scene = play(arenaOf("{\"cameraParams\":{\"viewWidth\":60,\"viewHeight\":60,\"viewFitPolicy\":"
                                        "\"FIT_HEIGHT\"},\"objects\":[]}",
                                        "n = 0 function update() n = n + 1 if spin then spin(" +
                                            std::to_string(0.0035 * kSlowdown) +
                                            ") end if n == 30 then "
                                            "Director.showPopup('TUTORIAL_CONTROLS', true) end end"));
    lua_register(ScriptBridge::getState(), "spin", spin);
    cocos2d::Scheduler* clock = scene->getScheduler();
    float slowest = 1.0f;
    // Until the popup has gone and the game runs at full speed again.
    int frames = 0;
    for (; frames < 900 && !ScriptBridge::isHalted(); ++frames) {
        advance(1);
        slowest = std::min(slowest, clock->getTimeScale());
        if (slowest < 0.5f && clock->getTimeScale() >= 0.999f)
            break;
    }
    EXPECT_LT(slowest, 0.5f) << "the popup slowed the game down";
    EXPECT_LT(frames, 900) << "the popup's slow motion ended";
    EXPECT_FALSE(ScriptBridge::isHalted()) << ScriptBridge::getLastError();
    EXPECT_EQ(ScriptBridge::getDroppedCallCount(), 0);
    EXPECT_GE(number("n"), frames);
}

} // namespace
