// The largest arenas the loader accepts, against the largest shipped one:
// the document read and the in-game scene built as a run starts (walls,
// every object, the player, the HUD, the background) with its first frame,
// then the frames of the first two seconds of play. Two accepted arenas at
// every count and number limit: spread over the whole area they may cover,
// and with as many objects heaped up as may be. The baseline is the shipped arena with
// the most objects, in the same run, interleaved.
//
// Also the triangulator on the largest outline an arena may have (a deeply
// notched one), against a fan over the same corners (the least work any
// triangulation does).
//
// Run by hand from the built data folder: cd build/data && ../bench/bench_arena_limits
// BENCH_REPEATS sets the number of interleaved pairs (default 11).

#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "BenchRun.h"
#include "CDT.h"
#include "Scene.h"
#include "app/BacteriaType.h"
#include "gameplay/GameDirector.h"
#include "gameplay/TessivarScene.h"
#include "gameplay/scripting/ScriptCompiler.h"
#include "objects/SpecialAbilitySets.h"
#include "tests/scripting/HostileArenas.h"
#include "world/ArenaLimits.h"
#include "world/ArenaLoader.h"

using namespace cocos2d;

namespace {

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string num(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", v);
    return buffer;
}

std::string point(double x, double y) { return "{\"x\":" + num(x) + ",\"y\":" + num(y) + "}"; }

// Every count and number at its limit. `heaped`: as many objects piled up
// as the loader lets lie over one spot (four heaps of two debris among 18
// sensors and zones each); the rest spread over the whole area.
std::string largestDocument(bool heaped)
{
    int n = 0;
    auto where = [&]() {
        ++n;
        // The first 8 debris go two to a heap, and the sensors and zones
        // (the 61st to the 132nd object) 18 to a heap: 20 bodies over one
        // spot, the most the limits let be.
        if (heaped && (n <= 8 || (n > 60 && n <= 132))) {
            const int heap = n <= 8 ? (n - 1) / 2 : (n - 61) % 4;
            return "\"x\":" + num(-3000.0 + 2000.0 * heap) + ",\"y\":4050";
        }
        // The heaps along the top, the rest below the walls: no body may
        // start over many corners of a wall.
        const double x = std::fmod(n * 733.0, 8000.0) - 4000.0, y = std::fmod(n * 1297.0, 4300.0) - 4000.0;
        return "\"x\":" + num(x) + ",\"y\":" + num(y);
    };
    std::vector<std::string> objects;
    for (int i = 0; i < 60; ++i)
        objects.push_back("{\"type\":\"DEBRIS\"," + where() + ",\"radius\":40,\"splitType\":\"1+6\",\"isSpiky\":"
                          + (i % 2 ? "true" : "false") + "}");
    for (int i = 0; i < 60; ++i)
        objects.push_back("{\"type\":\"SENSOR\"," + where()
                          + ",\"radius\":180,\"interactsWith\":\"PLAYER + ENEMY\",\"isVisible\":true,\"isEnabled\":true}");
    for (int i = 0; i < 70; ++i)
        objects.push_back("{\"type\":\"SPECIAL_ZONE\"," + where()
                          + ",\"health\":1000,\"regenSpeed\":20,\"wakeUpDelay\":0,\"finishBonus\":10000,\"radius\":80,"
                            "\"pointBonus\":300,\"isEnabled\":true}");
    for (int i = 0; i < 70; ++i)
        objects.push_back("{\"type\":\"GRAVITON\"," + where() + ",\"power\":" + (i % 2 ? "9000" : "-9000")
                          + ",\"falloffFactor\":1,\"influenceRadius\":400,\"burstDelay\":1,\"burstPower\":40000,"
                            "\"burstDecayFactor\":1,\"burstDuration\":8,\"burstExpandFactor\":1,"
                            "\"burstFalloffFactor\":1,\"burstRadius\":400,\"radius\":40,\"isDynamic\":"
                          + (i < 10 ? "true" : "false") + "}");
    for (int i = 0; i < 10; ++i)
        objects.push_back("{\"type\":\"BUBBLE_TRAP\"," + where()
                          + ",\"droneType\":\"HUNTER\",\"count\":30,\"ruptureThreshold\":0,\"lifeLimit\":90}");
    for (int i = 0; i < 22; ++i)
        objects.push_back("{\"type\":\"SPAWN_POINT\"," + where()
                          + ",\"droneType\":\"HOPPER\",\"concurentCountLimit\":5,\"spawnDelay\":0.12}");
    const char* shapes[] = {"hex", "rectangle", "fog above", "veins", "neuron node big", "fog_big_1"};
    for (int i = 0; objects.size() < arenalimits::kMaxObjects; ++i)
        objects.push_back("{\"type\":\"STATIC\"," + where() + ",\"shape\":\"" + shapes[i % 6]
                          + "\",\"radius\":120,\"isDynamic\":" + (i < 40 ? "true" : "false") + "}");

    // 30 open zigzag walls of 27 corners, as thin as a wall with pieces
    // may be (smoothed, each is built along about 59 points), and one thin
    // filled star of 57 corners (at the centre, among the heaps): about
    // 1,830 wall points as built, of the 1,920 the limits let be.
    std::vector<std::string> polylines;
    for (int w = 0; w < 30; ++w) {
        std::string points;
        const double x0 = -4000.0 + (w % 10) * 800.0, y0 = 700.0 + (w / 10) * 500.0;
        for (int k = 0; k < 27; ++k)
            points += (k ? "," : "") + point(x0 + k * 15.0, y0 + (k % 2) * 6.0);
        polylines.push_back("{\"close\":false,\"thickness\":0.1,\"points\":[" + points + "]}");
    }
    std::string star;
    for (int k = 0; k < 57; ++k) {
        const double a = 2.0 * M_PI * k / 57.0, r = k % 2 ? 40.0 : 90.0;
        star += (k ? "," : "") + point(r * std::cos(a), r * std::sin(a));
    }
    polylines.push_back("{\"close\":true,\"thickness\":0,\"points\":[" + star + "]}");

    std::string document = "{\"cameraParams\":{\"viewWidth\":10,\"viewHeight\":10,\"viewFitPolicy\":\"FIT_HEIGHT\","
                           "\"cameraMaxZoomDelta\":0.9},\"objects\":[";
    for (size_t i = 0; i < objects.size(); ++i)
        document += (i ? "," : "") + objects[i];
    document += "],\"polylines\":[";
    for (size_t i = 0; i < polylines.size(); ++i)
        document += (i ? "," : "") + polylines[i];
    return document + "]}";
}

// The script that costs a start most of any the game accepts: a chain of
// `and`s as long as the compile bound lets it be (the slowest text to
// compile), whose init then runs until the start's processor time is spent.
std::string costliestScript()
{
    auto make = [](size_t n) {
        std::string chain = "local a = 1\nlocal x = a";
        for (size_t i = 0; i < n; ++i)
            chain += " and a";
        // Long copies: few instructions, so the start's processor time
        // stops it, not the instruction budget.
        return chain + "\nfunction init() local s = ('x'):rep(4096) while true do local u = s:upper() end end\n";
    };
    size_t low = 1, high = ScriptCompiler::kMaxScriptBytes;
    while (low + 1 < high) {
        const size_t mid = (low + high) / 2;
        const std::string text = make(mid);
        if (text.size() <= ScriptCompiler::kMaxScriptBytes &&
            ScriptCompiler::parserWork(text.data(), text.size(), ScriptCompiler::kMaxParserWork)
                .within(ScriptCompiler::kMaxParserWork))
            low = mid;
        else
            high = mid;
    }
    return make(low);
}

struct Timings {
    double loadMs = 0.0;  // document read, scene built, first frame drawn
    double frameMs = 0.0; // median frame of the first two seconds of play
    // The same in this thread's processor time, and the worst frame's.
    double loadCpuMs = 0.0;
    double worstFrameCpuMs = 0.0;
};

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

Timings run(const std::string& document, const std::string& script, int frames = 120)
{
    Director* director = Director::getInstance();
    Timings t;
    const double t0 = bench::wallSeconds();
    const double c0 = threadCpuMs();
    auto* arena = new Arena(nullptr);
    arena->autorelease();
    std::string error;
    if (!ArenaLoader::parseDocument(document, *arena, &error)) {
        std::fprintf(stderr, "not loaded: %s\n", error.c_str());
        t.loadCpuMs = threadCpuMs() - c0; // the refusal
        return t;
    }
    arena->script = script;
    TessivarScene* scene = TessivarScene::create(arena, 2, makeSpecialAbilitySpecs(BACTERIA_NORMAL));
    director->replaceScene(scene);
    director->mainLoop(1.0f / 60.0f);
    bench::readBackPixel(director->getOpenGLView()->getSDLRenderer());
    t.loadMs = (bench::wallSeconds() - t0) * 1000.0;
    t.loadCpuMs = threadCpuMs() - c0;

    scene->getDirector().setState(GameState::PLAYING, true);
    std::vector<double> frameTimes;
    for (int i = 0; i < frames; ++i) {
        const double f0 = bench::wallSeconds();
        const double fc = threadCpuMs();
        director->mainLoop(1.0f / 60.0f);
        bench::readBackPixel(director->getOpenGLView()->getSDLRenderer());
        frameTimes.push_back((bench::wallSeconds() - f0) * 1000.0);
        t.worstFrameCpuMs = std::max(t.worstFrameCpuMs, threadCpuMs() - fc);
    }
    t.frameMs = frameTimes.empty() ? 0.0 : bench::summarise(frameTimes).median;
    director->replaceScene(Scene::create());
    director->mainLoop(0.0f);
    AutoreleasePool::getCurrentPool()->clear();
    return t;
}

long maxRssKb()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double triangulateMs(const std::vector<p2t::Point*>& outline, bool fan)
{
    const double t0 = bench::wallSeconds();
    size_t triangles = 0;
    if (fan) {
        std::vector<p2t::Triangle> made;
        made.reserve(outline.size());
        for (size_t i = 1; i + 1 < outline.size(); ++i)
            made.emplace_back(outline[0], outline[i], outline[i + 1]);
        triangles = made.size();
    } else {
        p2t::CDT cdt(outline);
        cdt.Triangulate();
        triangles = cdt.GetTriangles().size();
    }
    const double ms = (bench::wallSeconds() - t0) * 1000.0;
    return triangles ? ms : -1.0;
}

} // namespace

int main()
{
    if (!startEngineForRuns())
        return 1;

    const std::string sources = (std::filesystem::path(__FILE__).parent_path() / "../data/arenas/").string();
    const std::string shipped = readText(sources + "survival_degenerating.json");
    const std::string shippedScript = readText(sources + "survival_degenerating.lua");
    if (shipped.empty()) {
        std::fprintf(stderr, "no shipped arena under %s\n", sources.c_str());
        return 1;
    }
    // BENCH_WALLS=star,cage,thick,pin: only the starts of those arenas of
    // walls through one spot (and a few frames after), against the shipped
    // one; "spread" and "heaped" are the largest accepted arenas (for a
    // profile of their start).
    if (const char* walls = std::getenv("BENCH_WALLS")) {
        run(shipped, shippedScript);
        const std::string list = walls;
        for (const char* kind : {"star", "cage", "thick", "pin", "spread", "heaped"}) {
            if (list.find(kind) == std::string::npos)
                continue;
            const std::string name = kind;
            const std::string document = name == "spread" || name == "heaped" ? largestDocument(name == "heaped")
                                                                                : hostilearenas::wallDocument(kind);
            run(document, "", 0); // its pictures come from disk once
            std::vector<Timings> base, hostile;
            for (int r = 0; r < bench::repeats(11); ++r) {
                base.push_back(run(shipped, shippedScript, 5));
                hostile.push_back(run(document, "", 5));
            }
            std::vector<double> b, h, bw, hw;
            for (size_t i = 0; i < base.size(); ++i) {
                b.push_back(base[i].loadCpuMs);
                h.push_back(hostile[i].loadCpuMs);
                bw.push_back(base[i].worstFrameCpuMs);
                hw.push_back(hostile[i].worstFrameCpuMs);
            }
            bench::report((std::string("start cpu, ") + kind).c_str(), "ms", b, h);
            bench::report((std::string("worst of 5 frames cpu, ") + kind).c_str(), "ms", bw, hw);
        }
        std::printf("load average %s\n", bench::loadAverage().c_str());
        Director::getInstance()->setOpenGLView(nullptr);
        return 0;
    }
    const std::string spread = largestDocument(false), heaped = largestDocument(true);
    std::printf("largest accepted document: %zu bytes\n", spread.size());

    run(shipped, shippedScript); // textures and shapes come from disk once
    const long rssBefore = maxRssKb();
    run(spread, "");
    const long rssSpread = maxRssKb();
    run(heaped, "");
    const long rssOneSpot = maxRssKb();

    const std::string costly = costliestScript();
    std::printf("costliest accepted script: %zu bytes\n", costly.size());
    const int pairs = bench::repeats(11);
    std::vector<Timings> baseRuns, spreadRuns, spotRuns, costlyRuns;
    for (int r = 0; r < pairs; ++r) {
        baseRuns.push_back(run(shipped, shippedScript));
        spreadRuns.push_back(run(spread, ""));
        spotRuns.push_back(run(heaped, ""));
        costlyRuns.push_back(run(spread, costly));
    }
    auto column = [](const std::vector<Timings>& runs, double Timings::*field) {
        std::vector<double> values;
        for (const Timings& t : runs)
            values.push_back(t.*field);
        return values;
    };
    const struct {
        const char* name;
        double Timings::*field;
    } rows[] = {
        {"load, largest spread", &Timings::loadMs},
        {"frame, largest spread", &Timings::frameMs},
        // The main thread's processor time: what no frame, the start
        // included, may take more than a quarter second of.
        {"load cpu, largest spread", &Timings::loadCpuMs},
        {"worst frame cpu, spread", &Timings::worstFrameCpuMs},
    };
    for (const auto& row : rows) {
        bench::report(row.name, "ms", column(baseRuns, row.field), column(spreadRuns, row.field));
        std::string heapedName = row.name;
        heapedName.replace(heapedName.find("spread"), 6, "heaped");
        bench::report(heapedName, "ms", column(baseRuns, row.field), column(spotRuns, row.field));
    }
    // With the costliest script the game accepts.
    bench::report("load cpu, spread + costliest script", "ms", column(baseRuns, &Timings::loadCpuMs),
                  column(costlyRuns, &Timings::loadCpuMs));
    bench::report("worst frame cpu, spread + costliest", "ms", column(baseRuns, &Timings::worstFrameCpuMs),
                  column(costlyRuns, &Timings::worstFrameCpuMs));
    std::printf("load average %s\n", bench::loadAverage().c_str());
    std::printf("peak memory: shipped %ld MB, then largest spread %ld MB, then heaped %ld MB\n",
                rssBefore / 1024, rssSpread / 1024, rssOneSpot / 1024);

    // A comb of 1518 corners: a bar with teeth of width 1.
    std::vector<std::unique_ptr<p2t::Point>> owned;
    std::vector<p2t::Point*> comb;
    auto add = [&](double x, double y) {
        owned.push_back(std::make_unique<p2t::Point>(x, y));
        comb.push_back(owned.back().get());
    };
    const int teeth = static_cast<int>((arenalimits::kMaxPointsPerPolyline - 2) / 4);
    add(0, 0);
    add(2.0 * teeth, 0);
    for (int k = teeth - 1; k >= 0; --k) {
        add(2.0 * k + 2, 10);
        add(2.0 * k + 1, 10);
        add(2.0 * k + 1, 1);
        add(2.0 * k, 1);
    }
    std::vector<double> fanMs, earMs;
    for (int r = 0; r < pairs; ++r) {
        fanMs.push_back(triangulateMs(comb, true));
        earMs.push_back(triangulateMs(comb, false));
    }
    char extra[64];
    std::snprintf(extra, sizeof extra, "%zu corners", comb.size());
    bench::report("triangulate largest outline", "ms", fanMs, earMs, extra);

    Director::getInstance()->setOpenGLView(nullptr);
    return 0;
}
