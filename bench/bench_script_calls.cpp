// What a script's calls into the game cost the game's thread, in
// processor time, in the real in-game scene:
//  - 2,000 calls of a binding that does the game's own work, in one frame's
//    update, against the same binding called bare (without what the host
//    wraps it in), interleaved;
//  - the frames of an arena whose script switches a large block off and on
//    as often as its budget lets it, against the same arena without the
//    script (its worst frame and its median, the physics step and the
//    drawing included);
//  - each tutorial popup built, as a script asks for it (for the limits on
//    the game's work a script asks for).
//
// Run by hand from the built data folder: cd build/data && ../bench/bench_script_calls
// BENCH_REPEATS sets the number of interleaved pairs (default 11).

#include <lua5.2/lauxlib.h>
#include <lua5.2/lua.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "BenchRun.h"
#include "Scene.h"
#include "gameplay/GameDirector.h"
#include "gameplay/TessivarScene.h"
#include "gameplay/scripting/ScriptBridge.h"
#include "gameplay/scripting/ScriptLimits.h"
#include "objects/SpecialAbilitySets.h"
#include "resources/Popups.h"
#include "tests/scripting/HostileArenas.h"
#include "world/ArenaLoader.h"

using namespace cocos2d;

namespace {

TessivarScene* startScene(const std::string& document, const std::string& script)
{
    auto* arena = new Arena(nullptr);
    arena->autorelease();
    std::string error;
    if (!ArenaLoader::parseDocument(document, *arena, &error)) {
        std::fprintf(stderr, "not loaded: %s\n", error.c_str());
        return nullptr;
    }
    arena->script = script;
    TessivarScene* scene = TessivarScene::create(arena, 2, makeSpecialAbilitySpecs(BACTERIA_NORMAL));
    Director::getInstance()->replaceScene(scene);
    Director::getInstance()->mainLoop(1.0f / 60.0f);
    scene->getDirector().setState(GameState::PLAYING, true);
    return scene;
}

void leaveScene()
{
    Director::getInstance()->replaceScene(Scene::create());
    Director::getInstance()->mainLoop(0.0f);
    AutoreleasePool::getCurrentPool()->clear();
}

// ---- 2,000 calls of the game's work a frame ----

const char* kCallsScript = R"(
local probe
function init()
  ObjectManager.addSpawnListener(function(id, name) if name == 'probe' then probe = id end end)
end
function update()
  local show = bare and bareSetVisible or Object.setVisible
  for i = 1, 2000 do show(probe, true) end
end
)";

// Processor time of one frame of the script (its update and the end of its
// frame), in microseconds.
double scriptFrame()
{
    const double before = ScriptLimits::threadCpuSeconds();
    ScriptBridge::update(1.0f / 60.0f);
    return (ScriptLimits::threadCpuSeconds() - before) * 1e6;
}

void gameWorkCalls(int pairs)
{
    // Limits no frame here reaches: the calls themselves are measured.
    const ScriptLimits::Settings saved = ScriptBridge::getLimits();
    ScriptLimits::Settings wide = saved;
    wide.instructionBudget = 1000000000L;
    wide.frameCpuBudget = 1e3;
    wide.windowCpuBudget = 1e3;
    ScriptBridge::setLimits(wide);
    const std::string document = "{\"cameraParams\":{\"viewWidth\":60,\"viewHeight\":60,\"viewFitPolicy\":"
                                 "\"FIT_HEIGHT\"},\"objects\":[{\"type\":\"STATIC\",\"name\":\"probe\",\"x\":10,"
                                 "\"y\":0,\"shape\":\"hex\",\"radius\":4,\"isVisible\":true}]}";
    if (!startScene(document, kCallsScript))
        return;
    lua_State* L = ScriptBridge::getState();
    // The binding itself: the first upvalue of what the script calls.
    lua_getglobal(L, "Object");
    lua_getfield(L, -1, "setVisible");
    if (!lua_getupvalue(L, -1, 1) || !lua_iscfunction(L, -1)) {
        std::fprintf(stderr, "Object.setVisible holds no binding\n");
        return;
    }
    lua_setglobal(L, "bareSetVisible");
    lua_pop(L, 2);
    auto frames = [L](bool bare) {
        lua_pushboolean(L, bare);
        lua_setglobal(L, "bare");
        std::vector<double> times;
        for (int i = 0; i < 41; ++i)
            times.push_back(scriptFrame());
        return bench::median(times);
    };
    frames(true);
    frames(false);
    std::vector<double> bare, wrapped;
    for (int pair = 0; pair < pairs; ++pair)
        bench::inTurn(pair, [&] { bare.push_back(frames(true)); }, [&] { wrapped.push_back(frames(false)); });
    std::vector<double> extra;
    for (size_t i = 0; i < bare.size(); ++i)
        extra.push_back((wrapped[i] - bare[i]) / 2000.0);
    char note[96];
    std::snprintf(note, sizeof note, "%.3f us a call more than the bare binding (median of pairs)",
                  bench::median(extra));
    bench::report("2,000 game-work calls", "us", bare, wrapped, note);
    if (ScriptBridge::isHalted() || ScriptBridge::getDroppedErrorCount())
        std::printf("  (the script was stopped or failed: %s)\n", ScriptBridge::getLastError().c_str());
    leaveScene();
    ScriptBridge::setLimits(saved);
}

// ---- a block switched off and on ----

struct Frames {
    double worst = 0.0, median = 0.0; // ms of processor time
    bool stopped = false;
};

Frames gateFrames(const std::string& document, const std::string& script)
{
    Frames result;
    if (!startScene(document, script))
        return result;
    std::vector<double> times;
    for (int i = 0; i < 180; ++i) {
        const double before = ScriptLimits::threadCpuSeconds();
        Director::getInstance()->mainLoop(1.0f / 60.0f);
        times.push_back((ScriptLimits::threadCpuSeconds() - before) * 1000.0);
    }
    result.worst = *std::max_element(times.begin(), times.end());
    result.median = bench::median(times);
    result.stopped = ScriptBridge::isHalted();
    leaveScene();
    return result;
}

void switchedGate(int pairs)
{
    const std::string document = hostilearenas::gateDocument();
    gateFrames(document, ""); // the shapes and images come from disk once
    std::vector<double> bareWorst, bareMedian, worst, median;
    int stopped = 0;
    for (int pair = 0; pair < pairs; ++pair) {
        bench::inTurn(
            pair,
            [&] {
                const Frames f = gateFrames(document, "");
                bareWorst.push_back(f.worst);
                bareMedian.push_back(f.median);
            },
            [&] {
                const Frames f = gateFrames(document, hostilearenas::kGateSwitcher);
                worst.push_back(f.worst);
                median.push_back(f.median);
                stopped += f.stopped ? 1 : 0;
            });
    }
    char note[64];
    std::snprintf(note, sizeof note, "script stopped in %d of %d runs", stopped, pairs);
    bench::report("gate switched, worst frame", "ms", bareWorst, worst, note);
    bench::report("gate switched, median frame", "ms", bareMedian, median);
}

// ---- popups ----

void popups()
{
    const std::string document = "{\"cameraParams\":{\"viewWidth\":60,\"viewHeight\":60,\"viewFitPolicy\":"
                                 "\"FIT_HEIGHT\"},\"objects\":[]}";
    TessivarScene* scene = startScene(document, "function init() end");
    if (!scene)
        return;
    std::vector<double> times;
    double first = 0.0, most = 0.0;
    std::string slowest;
    for (const auto& [key, popup] : tutorialPopups) {
        const double before = ScriptLimits::threadCpuSeconds();
        GameDirector::showPopup(key, false);
        times.push_back((ScriptLimits::threadCpuSeconds() - before) * 1000.0);
        if (first == 0.0)
            first = times.back();
        if (times.back() > most) {
            most = times.back();
            slowest = key;
        }
    }
    std::printf("%-26s first %.3f ms, then median %.3f ms, most %.3f ms (%s; %zu popups)\n", "tutorial popup built",
                first, bench::median(times), most, slowest.c_str(), times.size());
    leaveScene();
}

} // namespace

int main()
{
    if (!startEngineForRuns())
        return 1;

    const int pairs = bench::repeats(11);
    std::printf("%d interleaved pairs, load average %s\n", pairs, bench::loadAverage().c_str());
    popups();
    gameWorkCalls(pairs);
    switchedGate(pairs);
    std::printf("load average %s\n", bench::loadAverage().c_str());
    Director::getInstance()->setOpenGLView(nullptr);
    return 0;
}
