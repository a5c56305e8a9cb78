// CPU per frame of an empty scene under the 60 fps cap, through the
// engine's own frame loop (Application::run), against a bare SDL loop that
// clears and presents a window of the same size under the same cap.
// Run by hand: ./bench_idle   (headless, or under X when DISPLAY is set)

#include <SDL.h>

#include <chrono>
#include <thread>
#include <vector>

#include "Application.h"
#include "BenchCommon.h"
#include "Director.h"
#include "GLView.h"
#include "Scene.h"

using namespace cocos2d;

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kWarmFrames = 20, kFrames = 120;

// Draws nothing; counts frames and measures the CPU they take.
class IdleScene : public Scene {
public:
    double cpuPerFrame = 0.0;
    double allocationsPerFrame = 0.0;

    void update(float) override
    {
        ++_frames;
        if (_frames == kWarmFrames) {
            _start = bench::cpuSeconds();
            _allocations = bench::allocations();
        }
        if (_frames == kWarmFrames + kFrames) {
            cpuPerFrame = (bench::cpuSeconds() - _start) / kFrames;
            allocationsPerFrame = double(bench::allocations() - _allocations) / kFrames;
            Director::getInstance()->end();
        }
    }

private:
    int _frames = 0;
    double _start = 0.0;
    long _allocations = 0;
};

class IdleApp : public Application {
public:
    double cpuPerFrame = 0.0;
    IdleScene* scene = nullptr;

    bool applicationDidFinishLaunching() override
    {
        if (!bench::engineView(kWidth, kHeight))
            return false;
        scene = new IdleScene();
        scene->init();
        scene->scheduleUpdate();
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

double s_engineAllocations = 0.0;

double engineRun()
{
    IdleApp app;
    app.setAnimationInterval(1.0f / 60.0f);
    app.run();
    double cpu = app.scene ? app.scene->cpuPerFrame : 0.0;
    if (app.scene) {
        s_engineAllocations = app.scene->allocationsPerFrame;
        app.scene->release();
    }
    return cpu;
}

// The same cap as the engine's loop: sleep until the next frame is due.
double bareRun()
{
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                          SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    if (!renderer)
        return 0.0;
    using Clock = std::chrono::steady_clock;
    const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
    Clock::time_point next = Clock::now();
    double start = 0.0, cpu = 0.0;
    for (int frame = 1; frame <= kWarmFrames + kFrames; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        if (frame == kWarmFrames)
            start = bench::cpuSeconds();
        if (frame == kWarmFrames + kFrames)
            cpu = (bench::cpuSeconds() - start) / kFrames;
        next += interval;
        Clock::time_point now = Clock::now();
        if (next < now - interval)
            next = now;
        else if (next > now)
            std::this_thread::sleep_until(next);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    return cpu;
}

} // namespace

int main()
{
    bench::chooseVideoDriver();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return 1;
    const int repeatCount = bench::repeats(5);
    std::vector<double> bare, engine;
    for (int r = 0; r < repeatCount; ++r) {
        bare.push_back(bareRun() * 1000.0);
        engine.push_back(engineRun() * 1000.0);
    }
    bench::report("idle frame CPU", "ms", bare, engine);
    const auto b = bench::summarise(bare), e = bench::summarise(engine);
    std::printf("share of a core at 60 fps: bare %.1f %%, engine %.1f %% (median); engine allocations per frame %.2f\n",
                b.median * 6.0, e.median * 6.0, s_engineAllocations);
    return 0;
}
