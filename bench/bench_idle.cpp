// CPU of an idle screen under the 60 fps cap, through the engine's own
// frame loop (Application::run), against a bare SDL loop that clears and
// presents a window of the same size under the same cap: an empty scene,
// and the game's real main menu left alone once its entrance is over.
// CPU is the whole process's (the GL driver's threads included) per second
// of wall time; the three loops take turns, and each turn of the menu
// gives one ratio against the bare loop of the same turn. The target
// counts the bare loop as at least 5 % of a core. A turn also says how
// often the menu's background picture was drawn again, and the CPU per
// frame against the bare loop's (the same ratio while both hold 60 fps; on
// a busy machine that holds the menu lower, the one that still compares).
// A fourth loop puts a floor under the menu's figure: a bare SDL loop that
// does only the least the menu's look needs. It shows the share of frames
// the menu showed in the same turn (the floating logo and buttons move by
// half a point about every other frame), each with one window-sized opaque
// picture scaled up from half size (the patterns) and the area the logo and
// buttons cover blended over it, and never draws the picture again. Nothing
// that keeps the menu as it looks can cost less than that floor.
// Run by hand from the build's data folder (the game's files are found
// from there): cd build/data && DISPLAY=:108 ../bench/bench_idle [turns]
// (headless without DISPLAY)

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Application.h"
#include "BenchCommon.h"
#include "BenchRun.h"
#include "Director.h"
#include "GLView.h"
#include "Layer.h"
#include "Scene.h"
#include "Scheduler.h"
#include "screens/DesktopMainMenuScene.h"

using namespace cocos2d;

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kWarmFrames = 120, kFrames = 180;
constexpr double kBareFloor = 0.05; // of a core

struct Figures {
    double cpuPerSecond = 0.0; // share of a core
    double fps = 0.0;
    double allocationsPerFrame = 0.0;
    double shown = 1.0; // share of the frames that differed and were shown
    double redrawn = 0.0; // share of the frames that drew the background's picture again
    bool ringsCached = false; // the page's rings went into that picture
};

// The menu's background picture, when the scene has one.
CachedLayer* backgroundPicture()
{
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene)
        return nullptr;
    for (Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<CachedLayer*>(child))
            return layer;
    return nullptr;
}

// Counts the frames of the director's loop; measures CPU and wall time
// over kFrames after kWarmFrames, then ends the loop.
class FrameMeter {
public:
    void tick()
    {
        ++frames;
        if (frames == kWarmFrames) {
            cpu0 = bench::cpuSeconds();
            wall0 = bench::wallSeconds();
            allocations0 = bench::allocations();
            presented0 = Director::getInstance()->getPresentedFrames();
            if (CachedLayer* picture = backgroundPicture())
                redraws0 = picture->getRedrawCount();
        }
        if (frames == kWarmFrames + kFrames) {
            const double wall = bench::wallSeconds() - wall0;
            figures.cpuPerSecond = (bench::cpuSeconds() - cpu0) / wall;
            figures.fps = kFrames / wall;
            figures.allocationsPerFrame = double(bench::allocations() - allocations0) / kFrames;
            figures.shown = double(Director::getInstance()->getPresentedFrames() - presented0) / kFrames;
            if (CachedLayer* picture = backgroundPicture()) {
                figures.redrawn = double(picture->getRedrawCount() - redraws0) / kFrames;
                figures.ringsCached = picture->isGuestInPicture();
            }
            Director::getInstance()->end();
        }
    }
    Figures figures;

private:
    int frames = 0;
    double cpu0 = 0.0, wall0 = 0.0;
    long allocations0 = 0;
    unsigned presented0 = 0;
    int redraws0 = 0;
};

// The engine's loop at 60 fps over the scene `make` gives.
class IdleApp : public Application {
public:
    explicit IdleApp(std::function<Scene*()> make_) : make(std::move(make_)) {}

    bool applicationDidFinishLaunching() override
    {
        if (!bench::engineView(kWidth, kHeight))
            return false;
        Scene* scene = make();
        if (!scene)
            return false;
        Director* director = Director::getInstance();
        director->runWithScene(scene);
        director->getScheduler()->schedule([this](float) { meter.tick(); }, this, 0.0f, false, "bench-idle");
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    FrameMeter meter;

private:
    std::function<Scene*()> make;
};

Figures engineRun(const std::function<Scene*()>& make)
{
    IdleApp app(make);
    app.setAnimationInterval(1.0f / 60.0f);
    app.run();
    return app.meter.figures;
}

// A plain SDL window and renderer of the benchmark's size.
struct BareWindow {
    BareWindow()
    {
        window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                  SDL_WINDOW_SHOWN);
        renderer =
            window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    }
    ~BareWindow()
    {
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
    }
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// `frame` for each frame under the same cap as the engine's loop (sleep
// until the next frame is due), measured as the engine's loop is.
Figures pacedRun(const std::function<void(int)>& frameFn)
{
    using Clock = std::chrono::steady_clock;
    const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
    Clock::time_point next = Clock::now();
    double cpu0 = 0.0, wall0 = 0.0;
    Figures figures;
    for (int frame = 1; frame <= kWarmFrames + kFrames; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        frameFn(frame);
        if (frame == kWarmFrames) {
            cpu0 = bench::cpuSeconds();
            wall0 = bench::wallSeconds();
        }
        if (frame == kWarmFrames + kFrames) {
            const double wall = bench::wallSeconds() - wall0;
            figures.cpuPerSecond = (bench::cpuSeconds() - cpu0) / wall;
            figures.fps = kFrames / wall;
        }
        next += interval;
        Clock::time_point now = Clock::now();
        if (next < now - interval)
            next = now;
        else if (next > now)
            std::this_thread::sleep_until(next);
    }
    return figures;
}

// Clears and presents every frame.
Figures bareRun()
{
    BareWindow bare;
    SDL_Renderer* renderer = bare.renderer;
    if (!renderer)
        return Figures();
    return pacedRun([renderer](int) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    });
}

// The window pixels the menu's logo and buttons cover at 1280x720, as
// their drawn triangles add up (the visible parts of their rings).
constexpr double kMenuItemPixels = 640000.0;

// The least work for the menu's look: `shown` of the frames show the
// background picture and the items' area, the rest show nothing new.
Figures floorRun(double shown)
{
    BareWindow bare;
    SDL_Renderer* renderer = bare.renderer;
    if (!renderer)
        return Figures();
    constexpr int kItemSide = 320;
    SDL_Texture* picture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kWidth / 2, kHeight / 2);
    SDL_Texture* item =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kItemSide, kItemSide);
    std::vector<Uint32> pixels(size_t(kWidth / 2) * (kHeight / 2));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xff000000u | Uint32(i * 2654435761u >> 8);
    if (picture)
        SDL_UpdateTexture(picture, nullptr, pixels.data(), (kWidth / 2) * 4);
    for (Uint32& p : pixels)
        p = (p & 0x007f7f7fu) | 0x80000000u; // half covered, premultiplied
    if (item)
        SDL_UpdateTexture(item, nullptr, pixels.data(), kItemSide * 4);
    // Sampled as the game samples what it scales.
    SDL_SetTextureScaleMode(picture, SDL_ScaleModeLinear);
    SDL_SetTextureScaleMode(item, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_SetTextureBlendMode(item, SDL_BLENDMODE_BLEND);
    auto drawQuad = [renderer](SDL_Texture* texture, float x, float y, float w, float h) {
        const SDL_Color white{255, 255, 255, 255};
        const SDL_Vertex v[4] = {{{x, y}, white, {0, 0}},
                                 {{x + w, y}, white, {1, 0}},
                                 {{x, y + h}, white, {0, 1}},
                                 {{x + w, y + h}, white, {1, 1}}};
        const int indices[6] = {0, 1, 2, 1, 3, 2};
        SDL_RenderGeometry(renderer, texture, v, 4, indices, 6);
    };
    const float itemSide = 400.0f;
    const int items = int(kMenuItemPixels / (itemSide * itemSide) + 0.5);
    double owed = 0.0;
    Figures figures = pacedRun([&](int frame) {
        owed += shown;
        if (owed < 1.0)
            return;
        owed -= 1.0;
        drawQuad(picture, 0.0f, 0.0f, float(kWidth), float(kHeight));
        // The items float: a little off where they were.
        const float drift = float(frame % 5) * 0.3f;
        for (int i = 0; i < items; ++i)
            drawQuad(item, float((i * 277) % (kWidth - int(itemSide))) + drift,
                     float((i * 131) % (kHeight - int(itemSide))), itemSide, itemSide);
        SDL_RenderPresent(renderer);
    });
    figures.shown = shown;
    if (item)
        SDL_DestroyTexture(item);
    if (picture)
        SDL_DestroyTexture(picture);
    return figures;
}

Scene* emptyScene() { return Scene::create(); }

Scene* mainMenu() { return DesktopMainMenuScene::create(); }

std::vector<double> column(const std::vector<Figures>& runs, double Figures::*field, double scale = 1.0)
{
    std::vector<double> values;
    for (const Figures& f : runs)
        values.push_back(f.*field * scale);
    return values;
}

} // namespace

int main(int argc, char** argv)
{
    bench::chooseVideoDriver();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return 1;
    // The menu reads and writes the player's settings: a profile of its own.
    char pattern[] = "/tmp/bench-idle-XXXXXX";
    const char* profile = mkdtemp(pattern);
    if (!profile)
        return 1;
    setenv("TESSIVAR_WRITABLE_PATH", profile, 1);
    prepareGame();

    const int turns = argc > 1 ? std::max(1, std::atoi(argv[1])) : bench::repeats(11);
    std::printf("idle screens at %dx%d under the 60 fps cap, %d turns; load average at start: %s\n", kWidth, kHeight,
                turns, bench::loadAverage().c_str());
    std::vector<Figures> bare, empty, menu, least;
    std::vector<double> menuRatios, frameRatios, leastRatios, overLeast;
    for (int t = 0; t < turns; ++t) {
        // The order turns too, so drift on the machine hits all of them;
        // the floor follows the menu, whose share of frames shown it takes.
        if (t % 2 == 0) {
            bare.push_back(bareRun());
            empty.push_back(engineRun(emptyScene));
            menu.push_back(engineRun(mainMenu));
            least.push_back(floorRun(menu.back().shown));
        } else {
            menu.push_back(engineRun(mainMenu));
            least.push_back(floorRun(menu.back().shown));
            empty.push_back(engineRun(emptyScene));
            bare.push_back(bareRun());
        }
        const double floor = std::max(bare.back().cpuPerSecond, kBareFloor);
        menuRatios.push_back(menu.back().cpuPerSecond / floor);
        leastRatios.push_back(least.back().cpuPerSecond / floor);
        overLeast.push_back(menu.back().cpuPerSecond / std::max(least.back().cpuPerSecond, 1e-6));
        // A busy machine can hold the menu below 60 fps, which lowers its
        // CPU per second: per frame, the two loops compare as at 60 fps.
        const double bareFrame = std::max(bare.back().cpuPerSecond, kBareFloor) / std::max(bare.back().fps, 1.0);
        const double menuFrame = menu.back().cpuPerSecond / std::max(menu.back().fps, 1.0);
        frameRatios.push_back(menuFrame / bareFrame);
        std::printf("turn %2d: bare %5.1f %% at %4.1f fps, empty scene %5.1f %% at %4.1f fps, main menu %6.1f %% at "
                    "%4.1f fps (%3.0f %% shown, picture drawn in %3.0f %%%s), ratio %.2f (per frame %.2f); least "
                    "work for its look %5.1f %%, ratio %.2f\n",
                    t + 1, bare.back().cpuPerSecond * 100.0, bare.back().fps, empty.back().cpuPerSecond * 100.0,
                    empty.back().fps, menu.back().cpuPerSecond * 100.0, menu.back().fps, menu.back().shown * 100.0,
                    menu.back().redrawn * 100.0, menu.back().ringsCached ? " with the rings" : "", menuRatios.back(),
                    frameRatios.back(), least.back().cpuPerSecond * 100.0, leastRatios.back());
        std::fflush(stdout);
    }
    bench::report("idle CPU, empty scene", "% core", column(bare, &Figures::cpuPerSecond, 100.0),
                  column(empty, &Figures::cpuPerSecond, 100.0));
    bench::report("idle CPU, main menu", "% core", column(bare, &Figures::cpuPerSecond, 100.0),
                  column(menu, &Figures::cpuPerSecond, 100.0));
    const auto r = bench::summarise(menuRatios);
    std::printf("main menu against the bare loop (counted as at least %.0f %% of a core): median %.2f (min %.2f); "
                "menu at %.1f fps, allocations per frame %.1f (empty scene %.1f)\n",
                kBareFloor * 100.0, r.median, r.min, bench::summarise(column(menu, &Figures::fps)).median,
                bench::summarise(column(menu, &Figures::allocationsPerFrame)).median,
                bench::summarise(column(empty, &Figures::allocationsPerFrame)).median);
    std::printf("per frame, as if both held 60 fps: median %.2f (min %.2f)\n", bench::summarise(frameRatios).median,
                bench::summarise(frameRatios).min);
    std::printf("least work for the menu's look (the frames it shows, one window-sized picture and the items "
                "blended, no picture drawn again) against the bare loop: median %.2f (min %.2f); the menu costs "
                "%.2f times that floor\n",
                bench::summarise(leastRatios).median, bench::summarise(leastRatios).min,
                bench::summarise(overLeast).median);
    std::printf("load average at end: %s\n", bench::loadAverage().c_str());
    std::error_code ignored;
    std::filesystem::remove_all(profile, ignored);
    return 0;
}
