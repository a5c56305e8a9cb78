// A heap of large blocks, all open, over a crowd of drones, and a script
// that shuts them: what the worst frame of the game costs the main thread
// (processor time, the physics step and the drawing included), in the real
// in-game scene with the game's own clock (a slow frame makes the next one
// take more steps, as in play).
//
// The arenas (blocks of 600 by 800 stacked at the centre, made open, that
// say "radius": -0.01; the microbe far away):
//  - full: 699 blocks over a grid of 171 spawn points of one mine each (the
//    most objects an arena has), as the limits before took it; the limits
//    now refuse it, so it is put together from pieces they accept (19
//    blocks at a time, then the spawn points), to time what the physics
//    does with such a heap whatever let it in;
//  - largest: as many blocks (19) and mines (21) as the limits let such a
//    heap have;
//  - control: 19 blocks, spawn points of forty dots outside the box and the
//    microbe inside it, so the drones come in from outside (ten seconds).
// (Drones that touch hurt each other: the mines stand apart, and a block
// switched on over a drone hurts it too.)
// The script, once the drones are there: every block shut in one frame
// ("once"), shut in one frame and opened in the next, over and over
// ("toggle"), or one block a frame ("onebyone"); "none" is the arena
// without its script.
//
// Run by hand from the built data folder: cd build/data && ../bench/bench_stacked_blocks
// BENCH_REPEATS sets the runs of each (default 11), interleaved;
// BENCH_ARENAS (full,largest,control) and BENCH_MODES (none,once,toggle,onebyone)
// pick what runs; BENCH_FRAMES the frames timed after the drones are there
// (default 120; the one-by-one script gets one more a block).

#include <lua5.2/lua.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "BenchCommon.h"
#include "BenchRun.h"
#include "Scene.h"
#include "gameplay/GameDirector.h"
#include "gameplay/TessivarScene.h"
#include "gameplay/scripting/ScriptBridge.h"
#include "gameplay/scripting/ScriptLimits.h"
#include "objects/SpecialAbilitySets.h"
#include "tests/scripting/HostileArenas.h"
#include "world/ArenaLoader.h"
#include "world/GameObjectManager.h"

using namespace cocos2d;

namespace {

struct Heap {
    const char* name;
    int blocks;
    const char* radius; // as the file writes it
    int spawnPoints;
    bool dronesInside;
    bool inPieces = false; // read as documents of a few blocks each
};

// The most blocks the limits let lie over one spot with nothing else.
constexpr int kBlocksAPiece = 19;

// Mines sleep while the microbe is far: one a spawn point, apart, so no two
// touch (drones that touch hurt each other). From outside, dots chase the
// microbe, forty a spawn point.
const Heap kHeaps[] = {
    {"full", 699, "-0.01", 171, true, true},
    {"largest", 19, "-0.01", 21, true},
    {"control", 19, "-0.01", 10, false},
};

using hostilearenas::at;

std::string document(const Heap& heap, int blocks, bool withSpawnPoints)
{
    std::string objects;
    auto add = [&](const std::string& entry) { objects += (objects.empty() ? "" : ",") + entry; };
    for (int i = 0; i < blocks; ++i)
        add("{\"type\":\"STATIC\",\"name\":\"block\"," + at(0, 0) + ",\"shape\":\"rectangle\",\"radius\":" +
            heap.radius + ",\"width\":600,\"height\":800,\"isVisible\":true,\"isEnabled\":false}");
    for (int i = 0; i < (withSpawnPoints ? heap.spawnPoints : 0); ++i) {
        if (heap.dronesInside)
            add("{\"type\":\"SPAWN_POINT\"," + at(-260.0 + 40.0 * (i % 14), -360.0 + 40.0 * (i / 14)) +
                ",\"droneType\":\"MINE\",\"concurentCountLimit\":1,\"spawnDelay\":1}");
        else
            add("{\"type\":\"SPAWN_POINT\"," + at(i % 2 ? 340.0 : -340.0, -300.0 + 150.0 * (i / 2)) +
                ",\"droneType\":\"DOT\",\"concurentCountLimit\":40,\"spawnDelay\":0.06}");
    }
    // The microbe far from the mines, or in the middle of the box.
    const std::string start = heap.dronesInside ? "\"startX\":0,\"startY\":3000" : "\"startX\":0,\"startY\":0";
    return "{" + start + ",\"cameraParams\":{\"viewWidth\":60,\"viewHeight\":60,\"viewFitPolicy\":\"FIT_HEIGHT\"}," +
           "\"objects\":[" + objects + "]}";
}

struct Result {
    bool loaded = false;
    std::string refusal;
    double worstMs = 0.0;  // processor time of the worst frame timed
    double medianMs = 0.0;
    double startMs = 0.0;  // the level's load and first frame
    int drones = 0;
    int mostContacts = 0;
    int frames = 0;        // timed
    bool stopped = false;
    std::string why;
};

int droneCount(TessivarScene* scene)
{
    int n = 0;
    if (GameObjectManager* objects = scene->getDirector().getObjectManager())
        objects->forEachObject([&n](GameObject* object) { n += object->getType() == ObjectType::DRONE ? 1 : 0; });
    return n;
}

Result run(const Heap& heap, const std::string& mode, int framesAfter)
{
    Result r;
    Director* director = Director::getInstance();
    const double t0 = ScriptLimits::threadCpuSeconds();
    auto* arena = new Arena(nullptr);
    arena->autorelease();
    if (heap.inPieces) {
        for (int made = 0; made < heap.blocks; made += kBlocksAPiece)
            if (!ArenaLoader::parseDocument(document(heap, std::min(kBlocksAPiece, heap.blocks - made), false),
                                            *arena, &r.refusal))
                return r;
        if (!ArenaLoader::parseDocument(document(heap, 0, true), *arena, &r.refusal))
            return r;
    } else if (!ArenaLoader::parseDocument(document(heap, heap.blocks, true), *arena, &r.refusal)) {
        return r;
    }
    r.loaded = true;
    arena->script = mode == "none" ? "" : hostilearenas::blockSwitcher(mode);
    TessivarScene* scene = TessivarScene::create(arena, 2, makeSpecialAbilitySpecs(BACTERIA_NORMAL));
    director->replaceScene(scene);
    director->mainLoop(1.0f / 60.0f);
    r.startMs = (ScriptLimits::threadCpuSeconds() - t0) * 1000.0;
    // Past the warm-up, which the scene starts once it runs.
    for (int i = 0; i < 10 && scene->getDirector().getState() != GameState::PLAYING; ++i) {
        if (scene->getDirector().getState() == GameState::WARM_UP)
            scene->getDirector().setState(GameState::PLAYING, true);
        director->mainLoop(1.0f / 60.0f);
    }
    // The mines come; the dots come and walk in: frames of a sixtieth of a
    // second of play each, however fast the machine draws them (on the
    // clock, a thousand quick frames could make a second of play).
    int waited = 0;
    if (heap.dronesInside) {
        for (; waited < 3000 && droneCount(scene) < heap.spawnPoints; ++waited)
            director->mainLoop(1.0f / 60.0f);
    } else {
        for (; waited < 600; ++waited)
            director->mainLoop(1.0f / 60.0f);
    }
    director->mainLoop(); // the game's clock again from here
    r.drones = droneCount(scene);
    if (lua_State* L = ScriptBridge::getState()) {
        lua_pushboolean(L, 1);
        lua_setglobal(L, "go");
    }
    b2World* world = scene->getDirector().getWorld();
    std::vector<double> times;
    const int frames = framesAfter + (mode == "onebyone" ? heap.blocks : 0);
    for (int i = 0; i < frames; ++i) {
        const double before = ScriptLimits::threadCpuSeconds();
        director->mainLoop();
        times.push_back((ScriptLimits::threadCpuSeconds() - before) * 1000.0);
        if (world)
            r.mostContacts = std::max(r.mostContacts, world->GetContactCount());
    }
    r.frames = static_cast<int>(times.size());
    r.worstMs = *std::max_element(times.begin(), times.end());
    r.medianMs = bench::median(times);
    r.stopped = ScriptBridge::isHalted();
    r.why = ScriptBridge::getLastError();
    director->replaceScene(Scene::create());
    director->mainLoop(0.0f);
    AutoreleasePool::getCurrentPool()->clear();
    return r;
}

std::vector<std::string> listOf(const char* variable, const char* fallback)
{
    const char* text = std::getenv(variable);
    std::stringstream in(text && *text ? text : fallback);
    std::vector<std::string> items;
    for (std::string item; std::getline(in, item, ',');)
        items.push_back(item);
    return items;
}

long residentMb()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main()
{
    if (!startEngineForRuns())
        return 1;

    const int repeats = bench::repeats(11);
    const char* framesText = std::getenv("BENCH_FRAMES");
    const int frames = framesText && std::atoi(framesText) > 0 ? std::atoi(framesText) : 120;
    const std::vector<std::string> arenas = listOf("BENCH_ARENAS", "full,largest,control");
    const std::vector<std::string> modes = listOf("BENCH_MODES", "none,once,toggle,onebyone");
    std::printf("%d runs each, interleaved; load average %s\n", repeats, bench::loadAverage().c_str());
    for (const Heap& heap : kHeaps) {
        if (std::find(arenas.begin(), arenas.end(), heap.name) == arenas.end())
            continue;
        if (heap.inPieces) {
            auto* whole = new Arena(nullptr);
            whole->autorelease();
            std::string refusal;
            if (ArenaLoader::parseDocument(document(heap, heap.blocks, true), *whole, &refusal))
                std::printf("%-8s as one document: accepted\n", heap.name);
            else
                std::printf("%-8s as one document: refused (%s); read in pieces\n", heap.name, refusal.c_str());
        }
        std::vector<std::vector<Result>> results(modes.size());
        for (int k = 0; k < repeats; ++k) {
            // The order turns with each round, so drift on the machine hits every script alike.
            for (size_t m = 0; m < modes.size(); ++m) {
                const size_t which = (m + static_cast<size_t>(k)) % modes.size();
                results[which].push_back(run(heap, modes[which], frames));
                if (!results[which].back().loaded)
                    break;
            }
            if (!results[0].empty() && !results[0].back().loaded)
                break;
        }
        for (size_t m = 0; m < modes.size(); ++m) {
            const std::vector<Result>& runs = results[m];
            if (runs.empty())
                continue;
            if (!runs.front().loaded) {
                std::printf("%-8s %3d blocks: not loaded: %s\n", heap.name, heap.blocks, runs.front().refusal.c_str());
                break;
            }
            std::vector<double> worst, median, start;
            int stopped = 0, contacts = 0, drones = 0;
            std::string why;
            for (const Result& r : runs) {
                worst.push_back(r.worstMs);
                median.push_back(r.medianMs);
                start.push_back(r.startMs);
                stopped += r.stopped ? 1 : 0;
                contacts = std::max(contacts, r.mostContacts);
                drones = std::max(drones, r.drones);
                if (r.stopped)
                    why = r.why;
            }
            std::printf("%-8s %3d blocks, %3d drones, %-8s worst frame %9.2f ms (runs %.2f..%.2f), median frame "
                        "%7.2f ms, start %7.2f ms, most contacts %6d, %d frames, stopped in %d of %zu%s%s\n",
                        heap.name, heap.blocks, drones, modes[m].c_str(), bench::median(worst),
                        *std::min_element(worst.begin(), worst.end()), *std::max_element(worst.begin(), worst.end()),
                        bench::median(median), bench::median(start), contacts, runs.front().frames, stopped,
                        runs.size(), why.empty() ? "" : ": ", why.c_str());
            std::fflush(stdout);
        }
    }
    std::printf("peak resident memory %ld MB; load average %s\n", residentMb(), bench::loadAverage().c_str());
    Director::getInstance()->setOpenGLView(nullptr);
    return 0;
}
