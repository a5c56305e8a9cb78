// CPU of the game's idle screens under the 60 fps cap, through the engine's
// own frame loop (Application::run), each against the floor of its own
// look, and against a bare SDL loop that clears and presents a window of
// the same size under the same cap. The screens: the main menu, the
// settings page, the shop, the level list (the Infect page), and over a
// run the pause menu and the results. Each is reached as a player reaches
// it (the buttons pressed from the keyboard, the run started from the
// shop's START, paused as Escape pauses it, ended as a won run ends) and
// left alone once its entrance is over. CPU is the whole process's (the GL
// driver's threads included) per second of wall time.
//
// After its measured frames each screen is watched for as many frames
// again, every frame drawn and shown, at SDL's door (see BenchGeometry.h):
// the triangles drawn into the window over the cached background are its
// items (logo, buttons, texts, rings). Their area is the screen's item
// area; the frames in which one of them moved by half a pixel or changed
// colour (since the last such frame), or in which the background picture
// was drawn again (it is drawn again only when what it shows moved by half
// a picture pixel or changed), are the frames the screen must show.
//
// The floor of a screen is a bare SDL loop that does only the least its
// look needs: the screen's own drawing as it reached SDL (the calls of its
// last watched frame, and of the last frame that drew its picture again,
// every image stood in for by one of the same size, kind and sampling)
// played straight to SDL, in only the frames it must show, the picture
// drawn again only in the share of frames whose picture moved. What is
// left over the floor is the engine's own work: walking the scene,
// running its actions, making each frame and comparing it with the one
// shown, and any frame or picture drawn that the look did not need.
//
// The loops take turns: the bare loop, an empty scene, then each screen
// followed by its floor, the order turning each turn, so drift on the
// machine hits all of them. Each turn of a screen gives one ratio against
// its floor and one against the bare loop of the same turn (the target
// counts the bare loop as at least 5 % of a core). The output gives, for
// each screen and turn, the share of frames shown and the share whose
// background picture was drawn again.
//
// Run by hand from the build's data folder (the game's files are found
// from there): cd build/data && DISPLAY=:95 ../bench/bench_idle [turns] [screen ...]
// (headless without DISPLAY; 11 turns unless given, fewer only for a
// trial; screens by name, all by default: menu settings shop levels pause
// results; BENCH_SHOTS=folder saves each screen as measured, and its
// floor's frame, once)

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Application.h"
#include "BenchCommon.h"
#include "BenchGeometry.h"
#include "BenchRun.h"
#include "BenchScreens.h"
#include "Director.h"
#include "GLView.h"
#include "Layer.h"
#include "Scene.h"
#include "Scheduler.h"
#include "gameplay/GameDirector.h"
#include "gameplay/TessivarScene.h"
#include "menu/BioMenu.h"
#include "menu/BioMenuButton.h"
#include "resources/Levels.h"
#include "screens/BacteriaMenuSection.h"
#include "screens/DesktopMainMenuScene.h"
#include "screens/GameOverScene.h"
#include "screens/PauseMenuScene.h"
#include "screens/RunScreens.h"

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
    long callsShown = 0, trianglesShown = 0; // of a floor: what a shown frame plays
    long callsIntoPicture = 0;               // and what drawing its picture again plays
    double moved = 0.0; // share of the frames in which an item moved by half a pixel
    double pictureMoved = 0.0; // share of the frames whose picture had to be drawn again
    double mustShow = 0.0; // share of the frames in which either happened
    double itemArea = 0.0; // window pixels of the items' triangles, a frame
    bool reached = true; // the screen came up as asked
};

// The running scene's background picture, when it has one.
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

// What a screen draws, as it reached SDL: the calls of its last watched
// frame into the window, and those of the last frame that drew its
// background picture again.
struct Look {
    std::vector<bench::KeptCall> windowCalls, pictureCalls;
};

// ---- the way to each screen ----

// One step of the way: called every frame until it says it is done.
using Step = std::function<bool()>;

using bench::atRest;
using bench::buttonCaptioned;
using bench::menuScene;
using bench::runningRun;

DesktopMainMenuScene* mainMenu() { return dynamic_cast<DesktopMainMenuScene*>(menuScene()); }

// Presses a button of the top page from the keyboard, once the page rests.
Step press(const std::string& caption)
{
    return [caption] {
        if (!atRest())
            return false;
        if (!bench::pressCaptioned(caption))
            std::fprintf(stderr, "no button %s on the page\n", caption.c_str());
        return true;
    };
}

// The first tutorial level picked in its ring: the shop opens for it.
Step pickFirstLevel()
{
    return [] {
        DesktopMainMenuScene* scene = mainMenu();
        if (!atRest() || !scene)
            return false;
        Level* level = WORLD_TUTORIAL.getLevels().front();
        if (auto* button = dynamic_cast<BioMenuButton*>(scene->findLevelButton(level)))
            button->press(BioInputSource::Keyboard);
        else
            std::fprintf(stderr, "no button for the level %s\n", level->getTitle().c_str());
        return true;
    };
}

// The run is up and its warm-up over.
Step runPlaying()
{
    return [] {
        TessivarScene* run = runningRun();
        return run && run->getDirector().getState() == GameState::PLAYING;
    };
}

Step pauseRun()
{
    return [] {
        if (TessivarScene* run = runningRun())
            run->pauseGame(); // what Escape does
        return true;
    };
}

Step winRun()
{
    return [] {
        if (TessivarScene* run = runningRun())
            run->getDirector().setState(GameState::WON, false);
        return true;
    };
}

template <class SceneType> Step restsOn()
{
    return [] { return atRest() && dynamic_cast<SceneType*>(menuScene()); };
}

struct Screen {
    const char* name;
    std::vector<Step> way;
};

std::vector<Screen> screens()
{
    const std::vector<Step> toShop = {press("Infect"), pickFirstLevel()};
    std::vector<Step> toPause = toShop, toResults = toShop;
    for (std::vector<Step>* way : {&toPause, &toResults}) {
        way->push_back([] { return atRest() && buttonCaptioned("Start"); });
        way->push_back(press("Start"));
        way->push_back(runPlaying());
    }
    toPause.push_back(pauseRun());
    toPause.push_back(restsOn<PauseMenuScene>());
    toResults.push_back(winRun());
    toResults.push_back(restsOn<GameOverScene>());
    return {
        {"menu", {}},
        {"settings", {press("Settings")}},
        {"shop", toShop},
        {"levels", {press("Infect")}},
        {"pause", toPause},
        {"results", toResults},
    };
}

// ---- the engine's loop over a screen ----

// Counts the frames of the director's loop: first the way to the screen,
// then kWarmFrames, then kFrames of CPU and wall time, then kFrames in
// which every frame is shown and its items watched; then ends the loop.
class FrameMeter {
public:
    FrameMeter(std::vector<Step> way_, std::string shot_) : way(std::move(way_)), shot(std::move(shot_)) {}

    void tick()
    {
        Director* director = Director::getInstance();
        if (frames == 0) {
            if (++wayFrames > 3600) { // a minute: the screen never came
                std::fprintf(stderr, "the screen did not come up (step %zu of %zu)\n", next + 1, way.size());
                figures.reached = false;
                director->end();
                return;
            }
            if (next < way.size()) {
                if (way[next]())
                    ++next;
                return;
            }
            if (!atRest())
                return; // its entrance is still running
        }
        ++frames;
        if (frames == kWarmFrames - 1 && !shot.empty())
            director->saveFrame(shot); // the screen as measured, drawn once more offscreen
        if (frames == kWarmFrames) {
            cpu0 = bench::cpuSeconds();
            wall0 = bench::wallSeconds();
            allocations0 = bench::allocations();
            presented0 = director->getPresentedFrames();
            if (CachedLayer* picture = backgroundPicture())
                redraws0 = picture->getRedrawCount();
        }
        if (frames == kWarmFrames + kFrames) {
            const double wall = bench::wallSeconds() - wall0;
            figures.cpuPerSecond = (bench::cpuSeconds() - cpu0) / wall;
            figures.fps = kFrames / wall;
            figures.allocationsPerFrame = double(bench::allocations() - allocations0) / kFrames;
            figures.shown = double(director->getPresentedFrames() - presented0) / kFrames;
            if (CachedLayer* picture = backgroundPicture()) {
                figures.redrawn = double(picture->getRedrawCount() - redraws0) / kFrames;
                figures.ringsCached = picture->isGuestInPicture();
            }
        }
        bench::GeometryWatch& watch = bench::geometryWatch();
        CachedLayer* picture = backgroundPicture();
        const int redraws = picture ? picture->getRedrawCount() : 0;
        if (frames > kWarmFrames + kFrames) {
            // The frame before this one, drawn and shown whole.
            itemArea += watch.area;
            bool moved = false;
            if (watch.corners.size() != lastMoved.size() || movedFrom(lastMoved, watch.corners)) {
                ++movedFrames;
                lastMoved = watch.corners;
                moved = true;
            }
            // The picture is drawn again only when what it shows moved by
            // half a picture pixel or changed: a frame the look needs.
            const bool pictureMoved = redraws != lastRedraws;
            pictureFrames += pictureMoved ? 1 : 0;
            mustShowFrames += moved || pictureMoved ? 1 : 0;
        }
        lastRedraws = redraws;
        if (frames == kWarmFrames + 2 * kFrames) {
            watch.stop();
            figures.moved = double(movedFrames) / kFrames;
            figures.pictureMoved = double(pictureFrames) / kFrames;
            figures.mustShow = double(mustShowFrames) / kFrames;
            figures.itemArea = itemArea / kFrames;
            look.windowCalls = std::move(watch.windowCalls);
            look.pictureCalls = std::move(watch.pictureCalls);
            watch.windowCalls.clear();
            watch.pictureCalls.clear();
            director->end();
            return;
        }
        if (frames >= kWarmFrames + kFrames) {
            watch.start(true, true);
            director->presentNextFrame();
        }
    }

    Figures figures;
    Look look;

private:
    // A corner moved by half a pixel, or its colour changed.
    static bool movedFrom(const std::vector<SDL_Vertex>& before, const std::vector<SDL_Vertex>& now)
    {
        for (size_t i = 0; i < now.size(); ++i) {
            const SDL_Vertex &a = before[i], &b = now[i];
            if (std::fabs(a.position.x - b.position.x) >= 0.5f || std::fabs(a.position.y - b.position.y) >= 0.5f ||
                a.color.r != b.color.r || a.color.g != b.color.g || a.color.b != b.color.b || a.color.a != b.color.a)
                return true;
        }
        return false;
    }

    std::vector<Step> way;
    std::string shot;
    size_t next = 0;
    int wayFrames = 0;
    int frames = 0;
    double cpu0 = 0.0, wall0 = 0.0;
    long allocations0 = 0;
    unsigned presented0 = 0;
    int redraws0 = 0;
    std::vector<SDL_Vertex> lastMoved;
    int movedFrames = 0, pictureFrames = 0, mustShowFrames = 0;
    int lastRedraws = 0;
    double itemArea = 0.0;
};

// The engine's loop at 60 fps over the scene `make` gives, the way taken.
class IdleApp : public Application {
public:
    IdleApp(std::function<Scene*()> make_, std::vector<Step> way, std::string shot)
        : meter(std::move(way), std::move(shot)), make(std::move(make_))
    {
    }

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

Figures engineRun(const std::function<Scene*()>& make, const std::vector<Step>& way, const std::string& shot = "",
                  Look* look = nullptr)
{
    IdleApp app(make, way, shot);
    app.setAnimationInterval(1.0f / 60.0f);
    app.run();
    if (look)
        *look = std::move(app.meter.look);
    return app.meter.figures;
}

// ---- the bare loops ----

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

// Stands in for the screen's textures in a bare loop: one of the same
// size, kind and sampling for each, made on first use.
class StandIns {
public:
    explicit StandIns(SDL_Renderer* renderer_) : renderer(renderer_) {}
    ~StandIns()
    {
        for (auto& made : textures)
            SDL_DestroyTexture(made.second);
    }
    StandIns(const StandIns&) = delete;
    StandIns& operator=(const StandIns&) = delete;

    SDL_Texture* of(const bench::KeptTexture& kept)
    {
        if (!kept.id || kept.width <= 0 || kept.height <= 0)
            return nullptr;
        const auto found = textures.find(kept.id);
        if (found != textures.end())
            return found->second;
        SDL_Texture* texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                              kept.target ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC, kept.width, kept.height);
        if (texture && !kept.target) {
            // Half covered, premultiplied, never the same two texels running.
            std::vector<Uint32> pixels(size_t(kept.width) * size_t(kept.height));
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = (Uint32(i * 2654435761u >> 8) & 0x007f7f7fu) | 0x80000000u;
            SDL_UpdateTexture(texture, nullptr, pixels.data(), kept.width * 4);
        }
        if (texture)
            SDL_SetTextureScaleMode(texture, kept.scale);
        textures[kept.id] = texture;
        return texture;
    }

private:
    SDL_Renderer* renderer;
    std::map<SDL_Texture*, SDL_Texture*> textures;
};

// What the window shows, saved as a BMP.
bool saveWindow(SDL_Renderer* renderer, const std::string& path)
{
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return false;
    const bool saved =
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) == 0 &&
        SDL_SaveBMP(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

// Plays kept calls again, each into its own target.
void playAgain(SDL_Renderer* renderer, StandIns& standIns, const std::vector<bench::KeptCall>& calls)
{
    SDL_Texture* target = nullptr;
    for (const bench::KeptCall& call : calls) {
        SDL_Texture* into = standIns.of(call.into);
        if (into != target) {
            SDL_SetRenderTarget(renderer, into);
            target = into;
        }
        if (call.clear) {
            SDL_SetRenderDrawBlendMode(renderer, call.blend);
            SDL_SetRenderDrawColor(renderer, call.colour.r, call.colour.g, call.colour.b, call.colour.a);
            SDL_RenderClear(renderer);
            continue;
        }
        SDL_Texture* texture = standIns.of(call.texture);
        if (texture)
            SDL_SetTextureBlendMode(texture, call.blend);
        else
            SDL_SetRenderDrawBlendMode(renderer, call.blend);
        SDL_RenderGeometry(renderer, texture, call.vertices.data(), int(call.vertices.size()),
                           call.indices.empty() ? nullptr : call.indices.data(), int(call.indices.size()));
    }
    if (target)
        SDL_SetRenderTarget(renderer, nullptr);
}

// The least work for a screen's look: its own drawing (the calls of its
// last watched frame, every image stood in for), played straight to SDL
// in only the frames the look needs. `mustShow` of the frames are shown;
// in `pictureMoved` of them the background picture is drawn again first
// (the calls of its last redraw), the rest show nothing new.
Figures floorRun(const Figures& screen, const Look& look, const std::string& shot = "")
{
    BareWindow bare;
    SDL_Renderer* renderer = bare.renderer;
    if (!renderer)
        return Figures();
    StandIns standIns(renderer);
    double owedShown = 0.0, owedPicture = 0.0;
    int shownFrames = 0, pictureFrames = 0;
    bool saved = false;
    Figures figures = pacedRun([&](int frame) {
        const int measured = frame > kWarmFrames ? 1 : 0;
        owedShown += screen.mustShow;
        owedPicture += screen.pictureMoved;
        // The picture is there from the first frame on.
        const bool picture = owedPicture >= 1.0 || frame == 1;
        if (picture) {
            owedPicture = std::max(0.0, owedPicture - 1.0);
            playAgain(renderer, standIns, look.pictureCalls);
            pictureFrames += measured;
        }
        if (owedShown < 1.0 && !picture)
            return;
        owedShown -= 1.0; // a frame shown for the picture counts
        playAgain(renderer, standIns, look.windowCalls);
        if (frame >= kWarmFrames && !shot.empty() && !saved)
            saved = saveWindow(renderer, shot);
        SDL_RenderPresent(renderer);
        shownFrames += measured;
    });
    figures.shown = double(shownFrames) / kFrames;
    figures.redrawn = double(pictureFrames) / kFrames;
    figures.itemArea = screen.itemArea;
    figures.callsShown = long(look.windowCalls.size());
    figures.callsIntoPicture = long(look.pictureCalls.size());
    for (const bench::KeptCall& call : look.windowCalls)
        figures.trianglesShown += long(call.indices.empty() ? call.vertices.size() : call.indices.size()) / 3;
    return figures;
}

Scene* emptyScene() { return Scene::create(); }

Scene* makeMainMenu() { return DesktopMainMenuScene::create(); }

std::vector<double> column(const std::vector<Figures>& runs, double Figures::*field, double scale = 1.0)
{
    std::vector<double> values;
    for (const Figures& f : runs)
        values.push_back(f.*field * scale);
    return values;
}

// Every turn of one screen and of its floor.
struct ScreenTurns {
    std::vector<Figures> screen, floor;
    std::vector<double> overFloor, overBare, floorOverBare;
};

} // namespace

int main(int argc, char** argv)
{
    bench::chooseVideoDriver();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return 1;
    // The menus read and write the player's settings: a profile of its own.
    char pattern[] = "/tmp/bench-idle-XXXXXX";
    const char* profile = mkdtemp(pattern);
    if (!profile)
        return 1;
    setenv("TESSIVAR_WRITABLE_PATH", profile, 1);
    prepareGame();
    installRunScenes();

    int turns = bench::repeats(11);
    std::vector<Screen> chosen;
    const std::vector<Screen> all = screens();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos) {
            turns = std::atoi(arg.c_str());
            continue;
        }
        const auto it = std::find_if(all.begin(), all.end(), [&](const Screen& s) { return arg == s.name; });
        if (it == all.end()) {
            std::fprintf(stderr, "no screen %s; the screens: menu settings shop levels pause results\n", arg.c_str());
            return 1;
        }
        chosen.push_back(*it);
    }
    if (chosen.empty())
        chosen = all;
    turns = std::max(1, std::min(1000, turns));
    if (turns < 11)
        std::printf("fewer than 11 turns: a trial, not a figure to quote\n");

    std::printf("idle screens at %dx%d under the 60 fps cap, %d turns; load average at start: %s\n", kWidth, kHeight,
                turns, bench::loadAverage().c_str());
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string(driver) == "offscreen")
        std::printf("headless: with SDL's offscreen driver most of a presented frame's drawing is never done "
                    "(the bare loops and floors cost next to nothing), so quote the figures under a display\n");
    std::vector<Figures> bare, empty;
    std::vector<ScreenTurns> results(chosen.size());
    // BENCH_SHOTS=folder: each screen saved there as measured, in the first turn.
    const char* shots = std::getenv("BENCH_SHOTS");
    for (int t = 0; t < turns; ++t) {
        std::vector<std::function<void()>> loops;
        loops.push_back([&] { bare.push_back(bareRun()); });
        loops.push_back([&] { empty.push_back(engineRun(emptyScene, {})); });
        for (size_t s = 0; s < chosen.size(); ++s)
            loops.push_back([&, s] {
                // The floor follows its screen, whose drawing and motion it takes.
                ScreenTurns& r = results[s];
                Look look;
                r.screen.push_back(engineRun(makeMainMenu, chosen[s].way,
                                             t == 0 && shots ? std::string(shots) + "/idle-" + chosen[s].name + ".png"
                                                             : std::string(),
                                             &look));
                r.floor.push_back(floorRun(r.screen.back(), look,
                                           t == 0 && shots ? std::string(shots) + "/floor-" + chosen[s].name + ".bmp"
                                                           : std::string()));
            });
        // The order turns too, so drift on the machine hits all of them.
        if (t % 2 == 1)
            std::reverse(loops.begin(), loops.end());
        for (auto& loop : loops)
            loop();
        const double floor = std::max(bare.back().cpuPerSecond, kBareFloor);
        std::printf("turn %2d: bare %5.1f %% at %4.1f fps, empty scene %5.1f %% at %4.1f fps\n", t + 1,
                    bare.back().cpuPerSecond * 100.0, bare.back().fps, empty.back().cpuPerSecond * 100.0,
                    empty.back().fps);
        for (size_t s = 0; s < chosen.size(); ++s) {
            ScreenTurns& r = results[s];
            const Figures& e = r.screen.back();
            const Figures& f = r.floor.back();
            r.overFloor.push_back(e.cpuPerSecond / std::max(f.cpuPerSecond, 1e-6));
            r.overBare.push_back(e.cpuPerSecond / floor);
            r.floorOverBare.push_back(f.cpuPerSecond / floor);
            std::printf("  %-8s %6.1f %% at %4.1f fps: %3.0f %% of frames shown, picture drawn again in %3.0f %%%s; "
                        "items moved in %3.0f %%, %7.0f px; floor %5.1f %% (%3.0f %% shown, picture %3.0f %%); "
                        "over its floor %.2f, over bare %.2f%s\n",
                        chosen[s].name, e.cpuPerSecond * 100.0, e.fps, e.shown * 100.0, e.redrawn * 100.0,
                        e.ringsCached ? " (rings in it)" : "", e.moved * 100.0, e.itemArea, f.cpuPerSecond * 100.0,
                        f.shown * 100.0, f.redrawn * 100.0, r.overFloor.back(), r.overBare.back(),
                        e.reached ? "" : "  THE SCREEN WAS NOT REACHED");
        }
        std::fflush(stdout);
    }
    std::printf("\nmedians over %d turns (bare loop counted as at least %.0f %% of a core):\n", turns,
                kBareFloor * 100.0);
    bench::report("idle CPU, empty scene", "% core", column(bare, &Figures::cpuPerSecond, 100.0),
                  column(empty, &Figures::cpuPerSecond, 100.0));
    for (size_t s = 0; s < chosen.size(); ++s) {
        const ScreenTurns& r = results[s];
        bench::report(std::string("idle CPU, ") + chosen[s].name, "% core", column(r.floor, &Figures::cpuPerSecond, 100.0),
                      column(r.screen, &Figures::cpuPerSecond, 100.0));
        std::printf("  %-8s over its floor %.2f (min %.2f), over bare %.2f, floor over bare %.2f; %.0f fps, %.0f %% "
                    "shown, picture drawn again in %.0f %%; items moved in %.0f %%, and with the picture %.0f %% (the "
                    "floor's share shown); item area %.0f px, allocations per frame %.1f; the floor plays %ld calls (%ld "
                    "triangles) a shown frame, %ld calls to draw its picture again\n",
                    chosen[s].name, bench::median(r.overFloor), bench::summarise(r.overFloor).min,
                    bench::median(r.overBare), bench::median(r.floorOverBare),
                    bench::median(column(r.screen, &Figures::fps)), 100.0 * bench::median(column(r.screen, &Figures::shown)),
                    100.0 * bench::median(column(r.screen, &Figures::redrawn)),
                    100.0 * bench::median(column(r.screen, &Figures::moved)),
                    100.0 * bench::median(column(r.screen, &Figures::mustShow)),
                    bench::median(column(r.screen, &Figures::itemArea)),
                    bench::median(column(r.screen, &Figures::allocationsPerFrame)), r.floor.back().callsShown,
                    r.floor.back().trianglesShown, r.floor.back().callsIntoPicture);
    }
    std::printf("load average at end: %s\n", bench::loadAverage().c_str());
    std::error_code ignored;
    std::filesystem::remove_all(profile, ignored);
    return 0;
}
