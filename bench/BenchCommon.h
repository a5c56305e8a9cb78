#pragma once

// Shared by the plain-main benchmarks: a window for the engine, clocks,
// a one-pixel read-back that waits for the GPU, and the report line that
// sets a bare baseline against the engine's figure from the same run.

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "BenchShared.h"
#include "Director.h"
#include "GLView.h"

namespace bench {

// The program's own allocations so far (operator new; the GL driver's
// mallocs are not seen). Each benchmark is one source file, so the
// replacement below is defined once per program.
inline std::atomic<long>& allocationCounter()
{
    static std::atomic<long> count{0};
    return count;
}
inline long allocations() { return allocationCounter().load(); }

} // namespace bench

// Kept out of line: inlined beside a new, the compiler takes the free for
// a mismatch with the new it sees.
__attribute__((noinline)) void* operator new(std::size_t size)
{
    ++bench::allocationCounter();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace bench {

// Headless unless a display is there (then under X, or as SDL_VIDEODRIVER says).
inline void chooseVideoDriver()
{
    if (!std::getenv("DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

inline int repeats(int fallback)
{
    const char* text = std::getenv("BENCH_REPEATS");
    int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : fallback;
}

inline double wallSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Wall seconds that `count` calls of `frame` take.
template <class Frame> double timed(int count, Frame&& frame)
{
    const double t0 = wallSeconds();
    for (int i = 0; i < count; ++i)
        frame();
    return wallSeconds() - t0;
}

// CPU of the whole process, the GL driver's threads included.
inline double cpuSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The director's window, made once.
inline cocos2d::GLView* engineView(int width, int height)
{
    chooseVideoDriver();
    cocos2d::Director* director = cocos2d::Director::getInstance();
    if (cocos2d::GLView* view = director->getOpenGLView())
        return view;
    cocos2d::GLView* view =
        cocos2d::GLViewImpl::createWithRect("bench", cocos2d::Rect(0, 0, float(width), float(height)));
    if (!view) {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        return nullptr;
    }
    director->setOpenGLView(view);
    std::printf("video driver %s, renderer ", SDL_GetCurrentVideoDriver());
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(view->getSDLRenderer(), &info) == 0)
        std::printf("%s\n", info.name);
    return view;
}

struct Summary {
    double min = 0.0, median = 0.0;
};

inline Summary summarise(std::vector<double> values)
{
    Summary s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    s.min = values.front();
    size_t n = values.size();
    s.median = n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    return s;
}

// One line: baseline and engine (min and median over the repeats) and
// their ratios; `unit` names what the numbers are.
inline void report(const std::string& name, const char* unit, const std::vector<double>& baseline,
                   const std::vector<double>& engine, const std::string& extra = std::string())
{
    Summary b = summarise(baseline), e = summarise(engine);
    std::printf("%-26s baseline %9.3f / %9.3f  engine %9.3f / %9.3f %s (min / median)  ratio %.3f / %.3f%s%s\n",
                name.c_str(), b.min, b.median, e.min, e.median, unit, b.min > 0 ? e.min / b.min : 0.0,
                b.median > 0 ? e.median / b.median : 0.0, extra.empty() ? "" : "  ", extra.c_str());
    std::fflush(stdout);
}

} // namespace bench
