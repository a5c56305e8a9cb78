// How the run's frame grows with the number of drones: the stepped frame
// (actions and the run's frame, no drawing) per drone with many drones
// against the same with few, at the same density. The sample arena is
// grown with the drone count (walls and places, not sizes) so that every
// drone has as much room as the 150 of bench_drones in the plain arena;
// the drones hunt a microbe kept at its normal health.
//
// Each measurement runs in a process of its own, the small and the large
// run alternating, so the pairs are interleaved in time; each pair gives
// one ratio (frame per drone, large over small), and the median of the
// ratios is printed with the load average.
//
// Each pair plays a game of its own: both its runs start the game's
// generator from the pair's seed. The crowd, and everything else that
// draws from that generator, comes out differently with every seed, and
// so does the cost of a large crowd: how well the physics world's tree of
// boxes keeps, and with it what each step's search for new contacts
// costs, differs up to fourfold between games of the same size (the whole
// large frame by up to a third). One draw more or less anywhere in the
// game (a script's seed, a new effect) turns one seed into another game,
// so a figure from a single seed follows that game's luck, not the code.
// The first pair plays seed 7, the one game this benchmark used to play;
// the others seeds spread far apart.
//
// Run by hand from a Release build:
//   ./bench_drone_scaling [pairs [small large [spread [first]]]]
// (spread < 1 packs the drones closer: 0.3 gives them a tenth of the room;
// first: the number of the first pair's seed, so that runs of a few pairs
// each can go on where the last one stopped).

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "BenchRun.h"
#include "BenchShared.h"
#include "effects/SpecialEffectsManager.h"
#include "gameplay/GameWorldLayer.h"
#include "gameplay/TessivarScene.h"
#include "objects/SpecialAbilitySets.h"

namespace {

constexpr int kReferenceDrones = 150; // bench_drones' crowd in the plain arena
constexpr int kSettleFrames = 60;

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Sample {
    double frameMs = 0.0;
    double liveEffects = 0.0;
    double worldChildren = 0.0;
};

// The seed of pair number `pair`: 7 for the first, then spread far apart.
unsigned int seedOf(int pair) { return 7u + static_cast<unsigned int>(pair) * 2654435761u; }

// One run of `count` drones from the game's generator started at `seed`:
// CPU milliseconds of the main thread per stepped frame, with what the
// frame carried.
Sample measure(int count, float spread, unsigned int seed)
{
    const float scale = std::sqrt(float(count) / float(kReferenceDrones)) * spread;
    Arena* arena = loadSampleArenaHeadless();
    arena->script.clear(); // no waves and no end: only the crowd
    growArena(*arena, scale);
    std::srand(seed);
    auto* director = cocos2d::Director::getInstance();
    TessivarScene* scene = TessivarScene::create(arena, 2, makeSpecialAbilitySpecs(0));
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60.0f); // the scene comes on: its nodes run their actions
    GameDirector& game = scene->getDirector();
    DroneCrowd crowd;
    const cocos2d::Rect area = sampleArenaMiddle(scale);
    // Through the warm-up into play, then the crowd settles.
    for (int i = 0; i < 120; ++i)
        stepWithoutDrawing();
    crowd.topUp(game, count, area);
    for (int i = 0; i < kSettleFrames; ++i)
        stepWithoutDrawing();

    // BENCH_FRAMES: a longer measurement, for a profile.
    const char* asked = std::getenv("BENCH_FRAMES");
    const int frames = std::max(30, asked ? std::atoi(asked) : 150);
    Sample sample;
    double busy = 0.0;
    for (int i = 0; i < frames; ++i) {
        // Every half second, off the clock: the crowd back to its size.
        if (i % 30 == 0) {
            crowd.topUp(game, count, area);
            keepPlayerAlive(game);
        }
        const double t0 = threadSeconds();
        stepWithoutDrawing();
        busy += threadSeconds() - t0;
        sample.liveEffects += double(game.getEffectsManager()->size());
        sample.worldChildren += double(game.getWorldLayer()->getChildrenCount());
    }
    sample.frameMs = busy * 1000.0 / frames;
    sample.liveEffects /= frames;
    sample.worldChildren /= frames;
    return sample;
}

// `measure` in a child process; a zero sample when it failed.
Sample measureApart(int count, float spread, unsigned int seed)
{
    int channel[2];
    if (pipe(channel) != 0)
        return Sample();
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const Sample sample = measure(count, spread, seed);
        const ssize_t written = write(channel[1], &sample, sizeof sample);
        _exit(written == ssize_t(sizeof sample) ? 0 : 1);
    }
    close(channel[1]);
    Sample sample;
    const bool read = child > 0 && ::read(channel[0], &sample, sizeof sample) == ssize_t(sizeof sample);
    close(channel[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return read ? sample : Sample();
}

} // namespace

int main(int argc, char** argv)
{
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const int small = argc > 2 ? std::max(1, std::atoi(argv[2])) : 500;
    const int large = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5000;
    const float spread = argc > 4 ? std::max(0.05f, float(std::atof(argv[4]))) : 1.0f;
    const int first = argc > 5 ? std::max(0, std::atoi(argv[5])) : 0;
    std::printf("Stepped frame per drone, %d against %d drones at the same density (spread %.2f), %d pairs\n", large,
                small, spread, pairs);
    std::printf("load average at start: %s\n", bench::loadAverage().c_str());
    std::printf("%4s %10s %12s %12s %12s %12s %9s %9s %9s %9s %7s\n", "pair", "seed", "small ms", "large ms",
                "small us/d", "large us/d", "effects", "effects", "children", "children", "ratio");
    std::vector<double> ratios, smallMs, largeMs;
    for (int p = first; p < first + pairs; ++p) {
        const unsigned int seed = seedOf(p);
        // Alternate which goes first, so drift on the machine hits both.
        Sample a, b;
        if (p % 2 == 0) {
            a = measureApart(small, spread, seed);
            b = measureApart(large, spread, seed);
        } else {
            b = measureApart(large, spread, seed);
            a = measureApart(small, spread, seed);
        }
        if (a.frameMs <= 0.0 || b.frameMs <= 0.0) {
            std::printf("%4d a run failed\n", p + 1);
            continue;
        }
        const double perSmall = a.frameMs * 1000.0 / small, perLarge = b.frameMs * 1000.0 / large;
        ratios.push_back(perLarge / perSmall);
        smallMs.push_back(a.frameMs);
        largeMs.push_back(b.frameMs);
        std::printf("%4d %10u %12.3f %12.3f %12.3f %12.3f %9.0f %9.0f %9.0f %9.0f %7.3f\n", p + 1, seed, a.frameMs,
                    b.frameMs, perSmall, perLarge, a.liveEffects, b.liveEffects, a.worldChildren, b.worldChildren,
                    ratios.back());
        std::fflush(stdout);
    }
    std::printf("median: small %.3f ms, large %.3f ms per frame; per drone large/small %.3f (min %.3f)\n",
                bench::median(smallMs), bench::median(largeMs), bench::median(ratios),
                ratios.empty() ? 0.0 : *std::min_element(ratios.begin(), ratios.end()));
    std::printf("load average at end: %s\n", bench::loadAverage().c_str());
    return 0;
}
