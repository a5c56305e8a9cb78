// One frame of a run of the sample arena with the player and 300 plain
// physics bodies: drawn headless (the whole engine frame), and stepped
// without drawing (the director's frame). The object manager + physics
// step is set against a bare b2World holding copies of the same bodies,
// and their ratio is reported. Run by hand: ./bench_run

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include <SDL.h>
#include <box2d/box2d.h>

#include "AudioEngine.h"
#include "BenchShared.h"
#include "BenchRun.h"
#include "Director.h"
#include "FileUtils.h"
#include "GLView.h"
#include "effects/EffectKinds.h"
#include "gameplay/GameDirector.h"
#include "gameplay/TessivarScene.h"
#include "objects/ObjectKinds.h"
#include "objects/SpecialAbilitySets.h"
#include "resources/Levels.h"
#include "world/Arena.h"
#include "world/ArenaLoader.h"
#include "world/GameObjectManager.h"
#include "world/PhysicsGameObject.h"

namespace {

constexpr int kBodies = 300;

class Ball : public PhysicsGameObject {
public:
    class Spec : public PhysicsGameObject::Spec {
    public:
        int create(GameDirector* director) const override { return ObjectMakers::make(*this, director, 0); }
    };
    Ball(GameDirector* director, const Spec& spec)
        : PhysicsGameObject(director, ObjectType::DEBRIS, ObjectTrait::COLLIDABLE, spec)
    {
    }
};

// The run, set up once for every benchmark of this program.
struct Run {
    Run()
    {
        auto* director = cocos2d::Director::getInstance();
        arena = loadSampleArenaHeadless();
        registerObjectKind<Ball>();
        std::srand(7);
        for (int i = 0; i < kBodies; ++i) {
            auto* spec = new Ball::Spec();
            spec->position = cocos2d::Vec2(-70.0f + 140.0f * (i % 20) / 19.0f, -50.0f + 100.0f * (i / 20) / 14.0f);
            spec->addCircleFixture(0.8f, cocos2d::Color4B::WHITE, FixtureParams());
            arena->specs.push_back(spec);
        }
        scene = TessivarScene::create(arena, 2, makeSpecialAbilitySpecs(0));
        director->runWithScene(scene);
        // The bodies drift and collide the whole time (asleep, they would
        // cost nothing and measure nothing).
        for (b2Body* body = scene->getPhysicsWorld()->GetBodyList(); body; body = body->GetNext()) {
            if (body->GetType() != b2_dynamicBody)
                continue;
            body->SetSleepingAllowed(false);
            body->SetLinearVelocity(b2Vec2(20.0f * (std::rand() / float(RAND_MAX) - 0.5f),
                                           20.0f * (std::rand() / float(RAND_MAX) - 0.5f)));
        }
        // Through the warm-up into play, then a second of play to settle.
        for (int i = 0; i < 200; ++i)
            director->mainLoop(1.0f / 60.0f);
        bare = copyIntoBareWorld(scene->getPhysicsWorld());
    }

    GameDirector& game() { return scene->getDirector(); }

    Arena* arena = nullptr;
    TessivarScene* scene = nullptr;
    std::unique_ptr<b2World> bare;
};

Run& run()
{
    static Run* shared = new Run(); // lives to the end: the engine owns the scene
    return *shared;
}

// Each frame waits for its drawing (a one-pixel read-back): queued, the
// frames would pile up and the next benchmark would pay for them.
void BM_RunFrameDrawn(benchmark::State& state)
{
    auto* director = cocos2d::Director::getInstance();
    run();
    SDL_Renderer* renderer = director->getOpenGLView()->getSDLRenderer();
    for (auto _ : state) {
        director->mainLoop(1.0f / 60.0f);
        bench::readBackPixel(renderer);
    }
    state.counters["bodies"] = static_cast<double>(run().scene->getPhysicsWorld()->GetBodyCount());
}
BENCHMARK(BM_RunFrameDrawn)->Unit(benchmark::kMicrosecond);

void BM_RunFrameStepped(benchmark::State& state)
{
    GameDirector& game = run().game();
    for (auto _ : state)
        game.update(1.0f / 60.0f);
}
BENCHMARK(BM_RunFrameStepped)->Unit(benchmark::kMicrosecond);

// One fixed step under the object manager against the same step of the
// bare world; the ratio is manager + physics over bare physics.
void BM_ManagerStepVersusBareWorld(benchmark::State& state)
{
    measureManagedVersusBare(state, run().game(), run().bare.get());
}
BENCHMARK(BM_ManagerStepVersusBareWorld)->Unit(benchmark::kMicrosecond);

// The whole drawn frame of the run against a bare SDL frame on the same
// renderer (clear, one screen-sized fill, present).
void BM_DrawnFrameVersusBareSdlFrame(benchmark::State& state)
{
    auto* director = cocos2d::Director::getInstance();
    run();
    SDL_Renderer* renderer = director->getOpenGLView()->getSDLRenderer();
    using Clock = std::chrono::steady_clock;
    Clock::duration drawn{}, plain{};
    // Reading one pixel back waits for the GPU, so both sides count the
    // drawing itself and not only its queueing.
    for (auto _ : state) {
        const auto t0 = Clock::now();
        director->mainLoop(1.0f / 60.0f);
        bench::readBackPixel(renderer);
        const auto t1 = Clock::now();
        SDL_SetRenderDrawColor(renderer, 224, 219, 223, 255);
        SDL_RenderClear(renderer);
        SDL_Rect screen{0, 0, 1280, 720};
        SDL_SetRenderDrawColor(renderer, 200, 150, 180, 255);
        SDL_RenderFillRect(renderer, &screen);
        SDL_RenderPresent(renderer);
        bench::readBackPixel(renderer);
        const auto t2 = Clock::now();
        drawn += t1 - t0;
        plain += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["drawn_us"] = std::chrono::duration<double, std::micro>(drawn).count() / n;
    state.counters["bare_sdl_us"] = std::chrono::duration<double, std::micro>(plain).count() / n;
    state.counters["ratio"] = std::chrono::duration<double>(drawn).count() /
                              std::max(1e-12, std::chrono::duration<double>(plain).count());
}
BENCHMARK(BM_DrawnFrameVersusBareSdlFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
