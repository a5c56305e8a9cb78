// A survival-like peak: the sample arena with the player and 150 drones of
// every kind, each steered by its behaviour chain. One engine frame
// without the drawing (actions and the run's frame) and drawn headless, as
// frames per second of wall time; the share of the frame spent in the
// drones' behaviour chains; and the manager + physics step against a bare
// b2World holding copies of the same bodies. Run by hand: ./bench_drones

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "AudioEngine.h"
#include "BenchRun.h"
#include "Director.h"
#include "FileUtils.h"
#include "GLView.h"
#include "effects/EffectKinds.h"
#include "gameplay/GameDirector.h"
#include "gameplay/TessivarScene.h"
#include "objects/Drone.h"
#include "objects/DroneController.h"
#include "objects/ObjectKinds.h"
#include "objects/SpecialAbilitySets.h"
#include "resources/Levels.h"
#include "world/Arena.h"
#include "world/ArenaLoader.h"
#include "world/GameObjectManager.h"

namespace {

constexpr int kDrones = 150;

// The run, set up once for every benchmark of this program.
struct Run {
    Run()
    {
        auto* director = cocos2d::Director::getInstance();
        arena = loadSampleArenaHeadless();
        std::srand(7);
        // The microbe at its normal health: a run of a million health points
        // would have the HUD draw a million pips. It is topped up between
        // measurements instead.
        scene = TessivarScene::create(arena, 2, makeSpecialAbilitySpecs(0));
        director->runWithScene(scene);
        // Through the warm-up into play.
        for (int i = 0; i < 120; ++i)
            director->mainLoop(1.0f / 60.0f);
        topUp();
        for (int i = 0; i < 60; ++i)
            director->mainLoop(1.0f / 60.0f);
        bare = copyIntoBareWorld(scene->getPhysicsWorld());
        // Its bodies get no steering: kept awake, they at least collide on.
        for (b2Body* body = bare->GetBodyList(); body; body = body->GetNext())
            body->SetSleepingAllowed(false);
    }

    GameDirector& game() { return scene->getDirector(); }

    std::vector<Drone*> drones() { return DroneCrowd::drones(game()); }

    // Back to kDrones drones, spread over the arena's open middle, and the
    // microbe back to its normal health.
    void topUp()
    {
        crowd.topUp(game(), kDrones, sampleArenaMiddle());
        keepPlayerAlive(game());
    }

    Arena* arena = nullptr;
    TessivarScene* scene = nullptr;
    DroneCrowd crowd;
    std::unique_ptr<b2World> bare;
};

Run& run()
{
    static Run* shared = new Run(); // lives to the end: the engine owns the scene
    return *shared;
}

// Keeps the drone count at its peak every half second, off the clock.
void keepPeak(benchmark::State& state, int frame)
{
    if (frame % 30 != 29)
        return;
    state.PauseTiming();
    run().topUp();
    state.ResumeTiming();
}

void setFps(benchmark::State& state)
{
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drones"] = static_cast<double>(run().drones().size());
}

void BM_DronesFrameStepped(benchmark::State& state)
{
    run();
    int frame = 0;
    for (auto _ : state) {
        stepWithoutDrawing();
        keepPeak(state, frame++);
    }
    setFps(state);
}
BENCHMARK(BM_DronesFrameStepped)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DronesFrameDrawn(benchmark::State& state)
{
    auto* director = cocos2d::Director::getInstance();
    run();
    int frame = 0;
    for (auto _ : state) {
        director->mainLoop(1.0f / 60.0f);
        keepPeak(state, frame++);
    }
    setFps(state);
}
BENCHMARK(BM_DronesFrameDrawn)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The behaviour chains of every drone for one step, timed on their own,
// against the stepped frame that runs them once more; the share is chains
// over frame.
void BM_BehaviourChainShare(benchmark::State& state)
{
    GameDirector& game = run().game();
    using Clock = std::chrono::steady_clock;
    Clock::duration chains{}, frames{};
    int frame = 0;
    for (auto _ : state) {
        std::vector<int> ids;
        for (Drone* drone : run().drones())
            ids.push_back(static_cast<int>(drone->getId()));
        GameObjectManager* manager = game.getObjectManager();
        const auto t0 = Clock::now();
        for (int id : ids) {
            auto* drone = dynamic_cast<Drone*>(manager->getObject(id));
            if (!drone || !drone->isEnabled() || drone->isStunned())
                continue;
            // A chain may end its drone (and empty its controller set).
            const std::vector<GameObjectController*> controllers(drone->getControllers().begin(),
                                                                 drone->getControllers().end());
            for (GameObjectController* controller : controllers)
                if (auto* chain = dynamic_cast<DroneController*>(controller))
                    chain->update(drone, GameDirector::kStep);
        }
        const auto t1 = Clock::now();
        stepWithoutDrawing();
        const auto t2 = Clock::now();
        chains += t1 - t0;
        frames += t2 - t1;
        keepPeak(state, frame++);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["chains_us"] = std::chrono::duration<double, std::micro>(chains).count() / n;
    state.counters["frame_us"] = std::chrono::duration<double, std::micro>(frames).count() / n;
    state.counters["share"] = std::chrono::duration<double>(chains).count() /
                              std::max(1e-12, std::chrono::duration<double>(frames).count());
}
BENCHMARK(BM_BehaviourChainShare)->Unit(benchmark::kMicrosecond);

// One fixed step under the object manager against the same step of the
// bare world; the ratio is manager + physics over bare physics.
void BM_ManagerStepVersusBareWorld(benchmark::State& state)
{
    measureManagedVersusBare(state, run().game(), run().bare.get(), [&state](int frame) { keepPeak(state, frame); });
}
BENCHMARK(BM_ManagerStepVersusBareWorld)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
