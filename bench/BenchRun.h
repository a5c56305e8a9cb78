#pragma once

// What the run benchmarks share: the headless engine with the sample
// arena loaded; the bare baseline of a run's physics (a plain b2World
// holding copies of every body and fixture of the run's world, in the same
// state, without game objects or contact listener); and the timing of one
// fixed step of the run against the same step of the copy.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <cstdlib>

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "ActionManager.h"
#include "BenchCommon.h"
#include "Director.h"
#include "GLView.h"
#include "Ref.h"
#include "Scene.h"
#include "Scheduler.h"
#include "gameplay/GameDirector.h"
#include "objects/Drone.h"
#include "objects/Player.h"
#include "tests/GameDataSetUp.h"
#include "resources/Levels.h"
#include "world/Arena.h"
#include "world/ArenaLoader.h"
#include "world/GameObjectManager.h"
#include "world/ObjectSpecs.h"

// The game's side of the engine, as the tests set it up: silent audio (on
// the real clock), the search paths, the kinds of effects and objects
// registered. Once per program.
inline void prepareGame()
{
    gamedata::useSilentAudio();
    gamedata::addSearchPaths();
    gamedata::registerKinds();
}

// The engine in a 1280 x 720 view with the game prepared, the arena
// parsers registered and an empty scene running: what a benchmark that
// starts runs of its own needs first. False when no view could be made.
inline bool startEngineForRuns()
{
    if (!bench::engineView(1280, 720))
        return false;
    prepareGame();
    ArenaLoader::registerObjectParsers();
    cocos2d::Director::getInstance()->runWithScene(cocos2d::Scene::create());
    cocos2d::Director::getInstance()->mainLoop(0.0f);
    return true;
}

// The engine headless in a 1280 x 720 window, silent, with the game's
// kinds registered; the sample arena from its built archive (retained).
inline Arena* loadSampleArenaHeadless()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto* director = cocos2d::Director::getInstance();
    director->setOpenGLView(cocos2d::GLViewImpl::createWithRect("bench", cocos2d::Rect(0, 0, 1280, 720)));
    prepareGame();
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

// The engine's frame without the drawing: actions (the effects' fades and
// removals) and the scheduler, which runs the run's frame.
inline void stepWithoutDrawing()
{
    auto* director = cocos2d::Director::getInstance();
    director->getActionManager()->update(1.0f / 60.0f);
    director->getScheduler()->update(1.0f / 60.0f);
    cocos2d::AutoreleasePool::getCurrentPool()->clear();
}

// The player back at its kind's normal health, between measurements, so
// that a run full of drones goes on (and the HUD shows the pips it shows
// in play).
inline void keepPlayerAlive(GameDirector& game)
{
    if (Player* player = game.getPlayer())
        player->health = std::max(player->health, player->getSpec().health);
}

// A crowd of drones of every kind, kept at its size. The drones last: walls
// and each other don't wear them down (the hunters still die after their
// lunge and are replaced).
class DroneCrowd {
public:
    DroneCrowd() : DroneCrowd({"MINE", "DOT", "SLEEPER", "HOPPER", "HUNTER"}) {}

    // Drones of these kinds, in turn.
    explicit DroneCrowd(const std::vector<std::string>& kindNames)
    {
        for (const std::string& kind : kindNames) {
            kinds.emplace_back(ArenaLoader::makeDroneSpec(kind));
            kinds.back()->hitPoints = 1e6f;
        }
    }

    static std::vector<Drone*> drones(GameDirector& game)
    {
        std::vector<Drone*> found;
        for (const auto& entry : game.getObjectManager()->getObjects())
            if (auto* drone = dynamic_cast<Drone*>(entry.second))
                found.push_back(drone);
        return found;
    }

    // Back to `count` drones, new ones placed at random over `area`.
    void topUp(GameDirector& game, int count, const cocos2d::Rect& area)
    {
        int now = static_cast<int>(drones(game).size());
        for (; now < count; ++now) {
            DroneSpec& spec = *kinds[static_cast<size_t>(now) % kinds.size()];
            spec.position = cocos2d::Vec2(area.getMinX() + area.size.width * (std::rand() / float(RAND_MAX)),
                                          area.getMinY() + area.size.height * (std::rand() / float(RAND_MAX)));
            spec.create(&game);
        }
    }

    // One more drone, of the next kind, at `at`: its id (0 for none).
    int add(GameDirector& game, const cocos2d::Vec2& at)
    {
        DroneSpec& spec = *kinds[added++ % kinds.size()];
        spec.position = at;
        return spec.create(&game);
    }

private:
    std::vector<std::unique_ptr<DroneSpec>> kinds;
    size_t added = 0;
};

// The sample arena's open middle, where the drone benchmarks place drones.
inline cocos2d::Rect sampleArenaMiddle(float scale = 1.0f)
{
    return cocos2d::Rect(-70.0f * scale, -50.0f * scale, 140.0f * scale, 100.0f * scale);
}

// The arena grown by `scale` about its origin: walls, start and every
// object's place (not their sizes), so that drones spread over it keep
// their density when their count grows with scale squared.
inline void growArena(Arena& arena, float scale)
{
    for (Polyline* line : arena.polylines)
        for (cocos2d::Vec2& point : line->points)
            point = point * scale;
    for (GameObject::Spec* spec : arena.specs)
        spec->position = spec->position * scale;
    arena.startPosition = arena.startPosition * scale;
    arena.boundsMin = arena.boundsMin * scale;
    arena.boundsMax = arena.boundsMax * scale;
}
