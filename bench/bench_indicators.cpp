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

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "BenchRun.h"
#include "BenchShared.h"
#include "Layer.h"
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

} // namespace

int main(int argc, char** argv)
{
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
