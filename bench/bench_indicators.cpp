// The HUD's border markers for a crowd of drones, every one of them
// indicated (as an arena script may ask): each pair times the HUD's update
// of the markers and a bare loop doing the least the markers need (each
// drone's place on the screen, the point where the line from the centre to
// it leaves the screen, a plain node moved there), in turn, in the same
// frame of the same run; the median of the per-pair ratios is printed with
// the load average. Run it with a small and a large crowd: when the ratio
// holds, the markers cost each frame in proportion to the crowd, as the
// bare loop does.
//
// Run by hand from a Release build: ./bench_indicators [drones [pairs]]
//
// With "warmup" first (from the built data folder: cd data &&
// ../bench/bench_indicators warmup [objects [pairs]]): the drawn frames of a
// level's warm-up in an arena of small blocks (619 by default) whose script
// indicates every one of them, against the same arena's warm-up with no
// indicator, in turn; the main thread's processor time of all the warm-up's
// frames, the median of the per-pair ratios, and the geometry calls a
// frame makes. The markers crowd the border and overlap there: the calls
// show whether they still share their batches.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "BenchRun.h"
#include "BenchShared.h"
#include "Layer.h"
#include "Renderer.h"
#include "Scene.h"
#include "gameplay/GameWorldLayer.h"
#include "gameplay/HudController.h"
#include "gameplay/TessivarScene.h"
#include "objects/SpecialAbilitySets.h"

namespace {

constexpr int kReferenceDrones = 150; // bench_drones' crowd in the plain arena

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The bare work: where each drone's line from the screen's centre leaves
// the screen, a plain node put there.
void placeBare(const std::vector<Drone*>& drones, const std::vector<cocos2d::Node*>& nodes,
               const cocos2d::AffineTransform& toScreen, const cocos2d::Size& screen)
{
    const cocos2d::Vec2 centre(screen.width / 2, screen.height / 2);
    for (size_t i = 0; i < drones.size(); ++i) {
        const cocos2d::Vec2 d = toScreen.apply(drones[i]->getPosition()) - centre;
        const float tx = d.x != 0.0f ? centre.x / std::fabs(d.x) : INFINITY;
        const float ty = d.y != 0.0f ? centre.y / std::fabs(d.y) : INFINITY;
        const float t = std::min(tx, ty);
        nodes[i]->setPosition(t < 1.0f ? centre + d * t : centre);
    }
}

// `count` small blocks spread far beyond the view, all of them off screen
// at the start but a few, inside one wall.
std::string blocksDocument(int count)
{
    auto num = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", v);
        return std::string(text);
    };
    std::string objects;
    for (int n = 0; n < count; ++n) {
        const double x = std::fmod(n * 733.0, 1600.0) - 800.0, y = std::fmod(n * 1297.0, 1200.0) - 600.0;
        objects += (n ? "," : "") + std::string("{\"type\":\"STATIC\",\"x\":") + num(x) + ",\"y\":" + num(y) +
                   ",\"shape\":\"hex\",\"radius\":4,\"isDynamic\":false}";
    }
    return "{\"startX\":0,\"startY\":0,\"cameraParams\":{\"viewWidth\":120,\"viewHeight\":90,"
           "\"viewFitPolicy\":\"FIT_WIDTH\",\"cameraMaxZoomDelta\":0.2},\"polylines\":[{\"points\":["
           "{\"x\":-900,\"y\":-700},{\"x\":900,\"y\":-700},{\"x\":900,\"y\":700},{\"x\":-900,\"y\":700}],"
           "\"close\":true,\"wallType\":\"internal\",\"thickness\":4}],\"objects\":[" +
           objects + "]}";
}

struct Warmup {
    double seconds = 0.0; // the main thread's processor time of its frames
    int frames = 0;
    int calls = 0;        // geometry calls of its last frame
    int indicated = 0;
};

// A level started with `script`, then its warm-up drawn frame by frame.
Warmup drawWarmup(const std::string& document, const std::string& script)
{
    auto* director = cocos2d::Director::getInstance();
    auto* arena = new Arena(nullptr);
    arena->autorelease();
    std::string error;
    if (!ArenaLoader::parseDocument(document, *arena, &error)) {
        std::fprintf(stderr, "not loaded: %s\n", error.c_str());
        return {};
    }
    arena->script = script;
    TessivarScene* scene = TessivarScene::create(arena, 2, makeSpecialAbilitySpecs(0));
    director->replaceScene(scene);
    director->mainLoop(1.0f / 60.0f); // the level's start and its first frame
    bench::readBackPixel(director->getOpenGLView()->getSDLRenderer());
    Warmup w;
    const double t0 = threadSeconds();
    while (scene->getDirector().getState() == GameState::WARM_UP && w.frames < 600) {
        director->mainLoop(1.0f / 60.0f);
        ++w.frames;
    }
    bench::readBackPixel(director->getOpenGLView()->getSDLRenderer());
    w.seconds = threadSeconds() - t0;
    w.calls = director->getRenderer()->getDrawCalls();
    HudController* hud = scene->getDirector().getHud();
    scene->getDirector().getObjectManager()->forEachObject(
        [&](GameObject* object) { w.indicated += hud->hasIndicator(static_cast<int>(object->getId())); });
    director->replaceScene(cocos2d::Scene::create());
    director->mainLoop(0.0f);
    cocos2d::AutoreleasePool::getCurrentPool()->clear();
    return w;
}

int warmupPairs(int count, int pairs)
{
    std::printf("drawn warm-up, %d blocks indicated against none, %d pairs\n", count, pairs);
    std::printf("load average at start: %s\n", bench::loadAverage().c_str());
    if (!startEngineForRuns())
        return 1;
    const std::string document = blocksDocument(count);
    // Every object the level makes, indicated at its first frame (ids go
    // on from run to run). Each call is charged as the game's work: a
    // frame's budget holds about 2,000, so the blocks fit in one.
    const std::string indicating =
        "local ids = {}\n"
        "function init() ObjectManager.addSpawnListener(function(id) ids[#ids + 1] = id end) end\n"
        "function update() for _, id in ipairs(ids) do Director.setHudIndicator(id, true) end end\n";
    drawWarmup(document, indicating); // pictures and the driver's code made once
    std::vector<double> indicatedS, bareS, ratios;
    Warmup indicated, bare;
    for (int p = 0; p < pairs; ++p) {
        bench::inTurn(p, [&] { indicated = drawWarmup(document, indicating); },
                      [&] { bare = drawWarmup(document, std::string()); });
        indicatedS.push_back(indicated.seconds);
        bareS.push_back(bare.seconds);
        ratios.push_back(indicated.seconds / std::max(bare.seconds, 1e-9));
    }
    std::printf("warm-up frames %d; indicated %d objects; geometry calls of a frame: %d indicated, %d bare\n",
                indicated.frames, indicated.indicated, indicated.calls, bare.calls);
    std::printf("median main-thread processor time of the warm-up: indicated %.3f s, bare %.3f s; "
                "indicated/bare %.2f (min %.2f)\n",
                bench::median(indicatedS), bench::median(bareS), bench::median(ratios),
                *std::min_element(ratios.begin(), ratios.end()));
    std::printf("load average at end: %s\n", bench::loadAverage().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "warmup") == 0)
        return warmupPairs(argc > 2 ? std::max(1, std::atoi(argv[2])) : 619,
                           argc > 3 ? std::max(11, std::atoi(argv[3])) : 11);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    const int pairs = argc > 2 ? std::max(11, std::atoi(argv[2])) : 31;
    std::printf("HUD markers against a bare loop, %d drones, %d pairs\n", count, pairs);
    std::printf("load average at start: %s\n", bench::loadAverage().c_str());

    Arena* arena = loadSampleArenaHeadless();
    arena->script.clear(); // no waves and no end: only the crowd
    const float scale = std::sqrt(float(count) / float(kReferenceDrones));
    growArena(*arena, scale);
    std::srand(7);
    auto* director = cocos2d::Director::getInstance();
    TessivarScene* scene = TessivarScene::create(arena, 2, makeSpecialAbilitySpecs(0));
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60.0f);
    GameDirector& game = scene->getDirector();
    HudController* hud = game.getHud();
    DroneCrowd crowd;
    for (int i = 0; i < 120; ++i)
        stepWithoutDrawing();
    crowd.topUp(game, count, sampleArenaMiddle(scale));
    std::vector<Drone*> drones = DroneCrowd::drones(game);
    for (Drone* drone : drones)
        hud->addIndicator(static_cast<int>(drone->getId()), false);
    for (int i = 0; i < 60; ++i)
        stepWithoutDrawing();

    const cocos2d::Size screen = director->getVisibleSize();
    cocos2d::Layer* bareLayer = cocos2d::Layer::create();
    bareLayer->retain();
    std::vector<cocos2d::Node*> bareNodes;
    std::vector<double> hudUs, bareUs, ratios;
    int shown = 0, indicated = 0;
    for (int p = 0; p < pairs; ++p) {
        keepPlayerAlive(game);
        stepWithoutDrawing();
        // The crowd as it stands this frame (some drones may have died).
        drones = DroneCrowd::drones(game);
        while (bareNodes.size() < drones.size()) {
            bareNodes.push_back(cocos2d::Node::create());
            bareLayer->addChild(bareNodes.back());
        }
        const cocos2d::AffineTransform toScreen = game.getWorldLayer()->getNodeToParentTransform();
        double hudTime = 0.0, bareTime = 0.0;
        for (int half = 0; half < 2; ++half) {
            const bool hudFirst = p % 2 == 0;
            const double t0 = threadSeconds();
            if ((half == 0) == hudFirst)
                hud->update(0.0f);
            else
                placeBare(drones, bareNodes, toScreen, screen);
            ((half == 0) == hudFirst ? hudTime : bareTime) = threadSeconds() - t0;
        }
        hudUs.push_back(hudTime * 1e6);
        bareUs.push_back(bareTime * 1e6);
        ratios.push_back(hudTime / std::max(bareTime, 1e-9));
        shown = 0;
        indicated = 0;
        for (Drone* drone : drones)
            if (cocos2d::Node* node = hud->getIndicatorNode(static_cast<int>(drone->getId()))) {
                ++indicated;
                shown += node->isVisible();
            }
    }
    const double hudMedian = bench::median(hudUs);
    std::printf("drones %zu, indicated %d, markers shown %d (last pair)\n", drones.size(), indicated, shown);
    std::printf("median: HUD %.1f us, bare %.1f us per frame; HUD per drone %.3f us; HUD/bare %.2f (min %.2f)\n",
                hudMedian, bench::median(bareUs), hudMedian / std::max<size_t>(drones.size(), 1),
                bench::median(ratios), *std::min_element(ratios.begin(), ratios.end()));
    std::printf("load average at end: %s\n", bench::loadAverage().c_str());
    bareLayer->release();
    return 0;
}
