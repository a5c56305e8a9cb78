#pragma once

// What the run benchmarks share: the headless engine with the sample
// arena loaded; the bare baseline of a run's physics (a plain b2World
// holding copies of every body and fixture of the run's world, in the same
// state, without game objects or contact listener); and the timing of one
// fixed step of the run against the same step of the copy.

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include <cstdlib>

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "AudioEngine.h"
#include "Director.h"
#include "FileUtils.h"
#include "GLView.h"
#include "effects/EffectKinds.h"
#include "gameplay/GameDirector.h"
#include "objects/ObjectKinds.h"
#include "resources/Levels.h"
#include "world/Arena.h"
#include "world/ArenaLoader.h"
#include "world/GameObjectManager.h"

// The engine headless in a 1280 x 720 window, silent, with the game's
// kinds registered; the sample arena from its built archive (retained).
inline Arena* loadSampleArenaHeadless()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    cocos2d::experimental::AudioEngine::setBackend(std::make_unique<cocos2d::experimental::SilentAudioBackend>());
    auto* director = cocos2d::Director::getInstance();
    director->setOpenGLView(cocos2d::GLViewImpl::createWithRect("bench", cocos2d::Rect(0, 0, 1280, 720)));
    for (const char* path : {"arenas", "lua", "gfx", "sfx", "fonts"})
        cocos2d::FileUtils::getInstance()->addSearchPath(path);
    registerEffectKinds();
    registerObjectKinds();
    static Level sample("sample.bin", "Sample", Gfx("thumb.webp"), 0, 0, 0, 0);
    Arena* arena = ArenaLoader::load(&sample);
    arena->retain();
    return arena;
}

inline std::unique_ptr<b2World> copyIntoBareWorld(b2World* from)
{
    auto bare = std::make_unique<b2World>(from->GetGravity());
    for (b2Body* body = from->GetBodyList(); body; body = body->GetNext()) {
        b2BodyDef def;
        def.type = body->GetType();
        def.position = body->GetPosition();
        def.angle = body->GetAngle();
        def.linearVelocity = body->GetLinearVelocity();
        def.angularVelocity = body->GetAngularVelocity();
        def.linearDamping = body->GetLinearDamping();
        def.angularDamping = body->GetAngularDamping();
        def.bullet = body->IsBullet();
        def.allowSleep = body->IsSleepingAllowed();
        def.awake = body->IsAwake();
        b2Body* copy = bare->CreateBody(&def);
        for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            b2FixtureDef fd;
            fd.shape = fixture->GetShape();
            fd.density = fixture->GetDensity();
            fd.friction = fixture->GetFriction();
            fd.restitution = fixture->GetRestitution();
            fd.isSensor = fixture->IsSensor();
            fd.filter = fixture->GetFilterData();
            copy->CreateFixture(&fd);
        }
    }
    return bare;
}

// Each iteration: the object manager's update and the physics step of the
// run, then the same step of the bare copy; `afterStep` (frame number) runs
// between iterations. Reports both times and their ratio.
inline void measureManagedVersusBare(benchmark::State& state, GameDirector& game, b2World* bare,
                                     const std::function<void(int)>& afterStep = {})
{
    b2World* world = game.getWorld();
    using Clock = std::chrono::steady_clock;
    Clock::duration managed{}, plain{};
    int frame = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        game.getObjectManager()->update(GameDirector::kStep);
        world->Step(GameDirector::kStep, 8, 5);
        world->ClearForces();
        const auto t1 = Clock::now();
        bare->Step(GameDirector::kStep, 8, 5);
        bare->ClearForces();
        const auto t2 = Clock::now();
        managed += t1 - t0;
        plain += t2 - t1;
        if (afterStep)
            afterStep(frame++);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["managed_us"] = std::chrono::duration<double, std::micro>(managed).count() / n;
    state.counters["bare_us"] = std::chrono::duration<double, std::micro>(plain).count() / n;
    state.counters["ratio"] = std::chrono::duration<double>(managed).count() /
                              std::max(1e-12, std::chrono::duration<double>(plain).count());
}
