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

// Counts the pairs of bodies the physics world asks about (what a step
// does for each body that came into its broad phase anew or changed its
// filter), and asks the filter the world had.
class PairCount : public b2ContactFilter {
public:
    explicit PairCount(b2World* world) : world(world), before(world->GetContactManager().m_contactFilter)
    {
        world->SetContactFilter(this);
    }
    ~PairCount() override { world->SetContactFilter(before); }
    PairCount(const PairCount&) = delete;
    PairCount& operator=(const PairCount&) = delete;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override
    {
        ++asked;
        return before ? before->ShouldCollide(a, b) : b2ContactFilter::ShouldCollide(a, b);
    }
    long asked = 0;

private:
    b2World* world;
    b2ContactFilter* before;
};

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

    // A second of play's frames: their processor time, and the pairs of
    // bodies their physics steps asked about.
    struct Played {
        std::vector<double> times; // while the script ran
        double worst = 0.0;
        long pairs = 0;
    };
    const auto playFrames = [this, &document](const std::string& script, int count) {
        Played played;
        TessivarScene* scene = play(arenaOf(document, script));
        PairCount pairs(scene->getPhysicsWorld());
        for (int i = 0; i < count; ++i) {
            const bool running = !ScriptBridge::isHalted();
            const double frame = timedFrame();
            played.worst = std::max(played.worst, frame);
            if (running)
                played.times.push_back(frame);
        }
        played.pairs = pairs.asked;
        return played;
    };
    // The control: the gate switched on once, which the steps must meet.
    const Played control = playFrames("local gate n = 0 function init() ObjectManager.addSpawnListener(function(id, "
                                      "name) if name == 'gate' then gate = id end end) end function update() n = n "
                                      "+ 1 if n == 5 then Object.enable(gate, true) end end",
                                      10);
    runScene(cocos2d::Scene::create()); // the run leaves, as after the results
    const Played bare = playFrames("", 60);
    runScene(cocos2d::Scene::create());
    const Played switched = playFrames(hostilearenas::kGateSwitcher, 60);
    ASSERT_GT(number("switched"), 20) << ScriptBridge::getLastError();
    std::printf("frames while switching: median %.2f ms, worst %.2f ms, %ld pairs asked about; without the script: "
                "median %.2f ms, worst %.2f ms, %ld pairs; the gate switched on once: %ld pairs; %.0f frames "
                "switched; %s\n",
                median(switched.times) * 1000.0, switched.worst * 1000.0, switched.pairs, median(bare.times) * 1000.0,
                bare.worst * 1000.0, bare.pairs, control.pairs, number("switched"),
                ScriptBridge::isHalted() ? ScriptBridge::getLastError().c_str() : "not stopped");
    // No frame past the quarter second a script may cost the game.
    EXPECT_LT(switched.worst, 0.25 * kSlowdown);
    // The physics steps do what they do without the script: the gate
    // switched off and on again, however often, is no change to them, not
    // a step that meets every body in its box once a switch.
    EXPECT_LE(switched.pairs, bare.pairs);
    // The gate's box holds a hundred movable bodies.
    EXPECT_GE(control.pairs, bare.pairs + 100);
    EXPECT_EQ(ScriptBridge::getDroppedErrorCount(), 0) << ScriptBridge::getLastError();
}

TEST_F(ScriptSceneTest, ATutorialPopupsSlowMotionDoesNotStopAScriptWithinItsLimits)
{
    // A script of 3.5 ms a frame: within the frame budget (4 ms a frame
    // shown a sixtieth of a second after the last), and 0.21 s of the
    // 0.5 s a second of play may take. While the popup is shown the game
    // runs at a third of its speed: three times as many frames of the
    // game's time, yet the same number a second.
    // On the test's clock, so the script takes exactly that, whatever else
    // a frame of the build takes.
    useTestClock();
    ScriptBridge::setLimits(ScriptLimits::Settings());
    TessivarScene* scene = play(arenaOf("{\"cameraParams\":{\"viewWidth\":60,\"viewHeight\":60,\"viewFitPolicy\":"
                                        "\"FIT_HEIGHT\"},\"objects\":[]}",
                                        "n = 0 function update() n = n + 1 if use then use(" +
                                            std::to_string(0.0035 * kSlowdown) +
                                            ") end if n == 30 then "
                                            "Director.showPopup('TUTORIAL_CONTROLS', true) end end"));
    lua_register(ScriptBridge::getState(), "use", use);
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
