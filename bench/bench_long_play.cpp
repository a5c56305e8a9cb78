// A player's evening in one launch: every arena that has a route file (the
// 22 the arena tests' bot plays), one after another, three times over, in
// one process, through the game's own screens. For each arena the level
// is picked from the main menu (the shop opens for it), START is pressed
// from the keyboard, the warm-up hands the keyboard control, and the bot
// follows the arena's route. A few seconds in, the run is paused as Escape
// pauses it and restarted from the pause menu; then the bot plays the
// route to its end (a Survival microbe is kept at its normal health, as
// the arena tests give it more), the results come up, EXIT leaves the run,
// and the menu goes back to its first page. A run the route does not end
// within its cap is left from the pause menu.
//
// While a run plays, its frames are stepped as the game steps them, the
// drawing left out, except every tenth frame, which is drawn whole (the
// screens are always drawn). After each arena it prints the program's
// resident memory (VmRSS; beside it what malloc hands out and holds free,
// and the textures cached); after each pass the same, the median stepped
// frame of the pass, the drawn frames, runs won and the time taken; at the
// end the last pass against the first for both, and the load average at
// start and end.
//
// The passes are minutes apart, and what the machine gives a step changes
// with its load in the meantime. So each drawn frame of a run is followed
// by one step of a plain b2World, timed apart: the bare baseline (the same
// bodies in every pass, put back in their first places when each arena
// starts, made once before the first run so it shares nothing with the
// runs). Each pass prints its median beside the stepped frame's, and the
// end prints the last pass's stepped frame against the first's as measured
// and as a share of the plain world's step in the same pass. After each
// arena it prints that arena's median stepped frame.
//
// Run by hand from a Release build's data folder (headless without DISPLAY):
//   cd build/data && DISPLAY=:95 ../bench/bench_long_play [passes] [WxH] [arena ...]
//   (3 passes over every routed arena at 1280x720 unless given)

#include <SDL.h>
#if defined(TESSIVAR_JEMALLOC)
#include <jemalloc/jemalloc.h>
#else
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "BenchPlay.h"
#include "BenchRun.h"
#include "BenchScreens.h"
#include "TextureCache.h"
#include "screens/BacteriaMenuSection.h"
#include "screens/DesktopMainMenuScene.h"
#include "screens/GameOverScene.h"
#include "screens/PauseMenuScene.h"
#include "screens/RunScreens.h"
#include "screens/ScreenFlow.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kDrawEvery = 10;
constexpr float kRestartAfter = 5.0f; // seconds of play before the restart

// The bare baseline: balls bouncing in a closed box, no gravity, no sleep,
// about what a run's step costs. Made once; reset() puts every ball back
// where and as fast as it started, so each arena's steps see the same
// sequence of work in every pass.
class PlainWorld {
public:
    PlainWorld() : world(b2Vec2(0.0f, 0.0f))
    {
        b2BodyDef wallsDef;
        b2Body* walls = world.CreateBody(&wallsDef);
        const b2Vec2 corners[4] = {{0, 0}, {kSide, 0}, {kSide, kSide}, {0, kSide}};
        for (int i = 0; i < 4; ++i) {
            b2EdgeShape edge;
            edge.SetTwoSided(corners[i], corners[(i + 1) % 4]);
            walls->CreateFixture(&edge, 0.0f);
        }
        b2CircleShape ball;
        ball.m_radius = 0.5f;
        b2FixtureDef fixture;
        fixture.shape = &ball;
        fixture.density = 1.0f;
        fixture.friction = 0.0f;
        fixture.restitution = 1.0f;
        for (int i = 0; i < kBalls; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.allowSleep = false;
            def.bullet = i % 10 == 0; // as the game's fast movers are
            b2Body* body = world.CreateBody(&def);
            body->CreateFixture(&fixture);
            const float x = 2.0f + float(i % 10) * 3.5f, y = 2.0f + float(i / 10) * 3.5f;
            const float angle = float(i) * 2.39996f; // spread the directions
            starts.push_back({body, b2Vec2(x, y), b2Vec2(6.0f * std::cos(angle), 6.0f * std::sin(angle))});
        }
        reset();
    }

    void reset()
    {
        for (const Start& start : starts) {
            start.body->SetTransform(start.position, 0.0f);
            start.body->SetLinearVelocity(start.velocity);
            start.body->SetAngularVelocity(0.0f);
        }
    }

    // One step, timed (ms).
    double timedStep()
    {
        const double t0 = bench::wallSeconds();
        world.Step(kStep, 8, 3);
        return (bench::wallSeconds() - t0) * 1000.0;
    }

private:
    static constexpr float kSide = 38.0f;
    static constexpr int kBalls = 100;
    struct Start {
        b2Body* body;
        b2Vec2 position, velocity;
    };
    b2World world;
    std::vector<Start> starts;
};

// One drawn frame of the game as its loop runs it.
void drawnFrame() { cocos2d::Director::getInstance()->mainLoop(kStep); }

// Drawn frames until `done` holds; false, with `what` said, when a minute
// of frames went by without it (the benchmark stops rather than hangs).
bool framesUntil(const std::function<bool()>& done, const char* what)
{
    for (int i = 0; i < 3600; ++i) {
        if (done())
            return true;
        drawnFrame();
    }
    std::fprintf(stderr, "stuck: %s did not happen within a minute of frames\n", what);
    return false;
}

DesktopMainMenuScene* mainMenu()
{
    return dynamic_cast<DesktopMainMenuScene*>(bench::menuScene());
}

template <class SceneType> bool restsOn() { return bench::atRest() && dynamic_cast<SceneType*>(bench::menuScene()); }

// What one pass measured.
struct Pass {
    std::vector<double> steppedMs, drawnMs;
    std::vector<double> arenaStepMs; // each arena's median stepped frame, in play order
    std::vector<double> plainMs;     // the plain world's step after each drawn frame
    int won = 0, lost = 0, capped = 0;
    int restarts = 0, keyboard = 0; // runs restarted; runs the keyboard had in control
    double seconds = 0.0;
    long residentKb = 0;
    std::string memory; // the resident memory and what is in it, as printed
};

// The resident memory, and beside it what malloc hands out (its own mapped
// blocks included) and holds free, and the textures cached.
std::string memoryNow()
{
#if defined(TESSIVAR_JEMALLOC)
    // jemalloc's statistics are read as of the last epoch; "held free" is
    // what it keeps mapped beyond what is handed out.
    uint64_t epoch = 1;
    size_t size = sizeof epoch;
    mallctl("epoch", &epoch, &size, &epoch, size);
    size_t allocated = 0, mapped = 0;
    size = sizeof allocated;
    mallctl("stats.allocated", &allocated, &size, nullptr, 0);
    size = sizeof mapped;
    mallctl("stats.mapped", &mapped, &size, nullptr, 0);
    const double inUse = double(allocated), heldFree = double(mapped > allocated ? mapped - allocated : 0);
#else
    const struct mallinfo2 heap = mallinfo2();
    const double inUse = double(heap.uordblks + heap.hblkhd), heldFree = double(heap.fordblks);
#endif
    const double mb = 1024.0 * 1024.0;
    char text[160];
    std::snprintf(text, sizeof text, "resident %.1f MB (malloc: %.1f MB in use, %.1f MB held free; %zu textures cached)",
                  bench::residentKilobytes() / 1024.0, inUse / mb, heldFree / mb,
                  cocos2d::Director::getInstance()->getTextureCache()->getTextureCount());
    return text;
}

// The run as the bot plays it, until it ends or its cap; after
// `restartAfter` seconds (if not negative) it is restarted from the pause
// menu once. False when the screens got stuck.
bool playRun(const std::string& name, const Route& route, Pass& pass, PlainWorld& plain)
{
    const bool survival = arenas::isSurvival(name);
    if (!framesUntil([] { TessivarScene* run = bench::runningRun(); return run && run->getDirector().getState() == GameState::PLAYING; },
                     "the run's warm-up ending"))
        return false;
    TessivarScene* run = bench::runningRun();
    run->retain();
    pass.keyboard += bench::schemeInControl(run) == 2 ? 1 : 0;
    bool restarted = false, ok = true;
    auto bot = std::make_unique<bench::BotAtTheKeys>(run, route);
    GameDirector& game = run->getDirector();
    const long cap = long(route.capMinutes * 60.0f * 60.0f);
    long frame = 0, played = 0;
    while (game.getState() == GameState::PLAYING && played < cap) {
        ++frame;
        ++played;
        if (survival && frame % 30 == 0)
            keepPlayerAlive(game);
        const double t0 = bench::wallSeconds();
        if (frame % kDrawEvery == 0) {
            drawnFrame();
            pass.drawnMs.push_back((bench::wallSeconds() - t0) * 1000.0);
            // After the drawing, which leaves the caches cold for whatever
            // comes next anyway, so the stepped frames run as without it.
            pass.plainMs.push_back(plain.timedStep());
        } else {
            stepWithoutDrawing();
            pass.steppedMs.push_back((bench::wallSeconds() - t0) * 1000.0);
        }
        if (!restarted && played == long(kRestartAfter * 60.0f) && game.getState() == GameState::PLAYING) {
            // Escape, then RESTART on the pause menu; the run's warm-up
            // comes again and the bot starts its route over.
            restarted = true;
            bot.reset();
            run->pauseGame();
            ok = framesUntil(restsOn<PauseMenuScene>, "the pause menu") && bench::pressCaptioned("Restart") &&
                 framesUntil([&] { return bench::runningRun() == run && game.getState() == GameState::PLAYING; },
                             "the restarted run's warm-up ending");
            if (!ok)
                break;
            bot = std::make_unique<bench::BotAtTheKeys>(run, route);
            ++pass.restarts;
            played = 0;
        }
    }
    bot.reset();
    const int state = game.getState();
    if (ok) {
        if (state == GameState::WON || state == GameState::LOST) {
            ++(state == GameState::WON ? pass.won : pass.lost);
            ok = framesUntil(restsOn<GameOverScene>, "the results") && bench::pressCaptioned("Exit");
        } else {
            ++pass.capped;
            run->pauseGame();
            ok = framesUntil(restsOn<PauseMenuScene>, "the pause menu") && bench::pressCaptioned("Main menu");
        }
    }
    ok = ok && framesUntil([] { return mainMenu() && bench::atRest(); }, "the main menu after the run");
    run->release();
    return ok;
}

// One arena from the main menu's first page and back to it.
bool playArena(const std::string& name, Pass& pass, PlainWorld& plain)
{
    Route route;
    if (!bench::loadRoute(name, route))
        return false;
    Level* level = arenas::levelOf(name);
    DesktopMainMenuScene* menu = mainMenu();
    if (!level || !menu)
        return false;
    // The level picked in its ring opens the shop (locked or not: the
    // player of this evening has them all).
    openShopFor(menu, level, dynamic_cast<BioMenuButton*>(menu->findLevelButton(level)), BioInputSource::Keyboard);
    if (!framesUntil([] { return bench::atRest() && bench::buttonCaptioned("Start"); }, "the shop") ||
        !bench::pressCaptioned("Start"))
        return false;
    plain.reset();
    if (!playRun(name, route, pass, plain))
        return false;
    // Back to the first page, a page at a time, as Escape goes.
    while (menu->menuStack.size() > 1) {
        menu->goBack(nullptr, BioInputSource::Keyboard, nullptr);
        if (!framesUntil(bench::atRest, "the page going back"))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int passes = 3, width = 1280, height = 720;
    std::vector<std::string> arenaNames = arenas::routedArenas(TESSIVAR_ARENA_SOURCE_DIR), chosen;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        int w = 0, h = 0;
        if (std::sscanf(arg.c_str(), "%dx%d", &w, &h) == 2 && w >= 320 && h >= 240 && w <= 7680 && h <= 4320) {
            width = w;
            height = h;
        } else if (!arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos) {
            passes = std::max(1, std::min(100, std::atoi(arg.c_str())));
        } else if (std::find(arenaNames.begin(), arenaNames.end(), arg) != arenaNames.end()) {
            chosen.push_back(arg);
        } else {
            std::fprintf(stderr, "no routed arena %s\n", arg.c_str());
            return 1;
        }
    }
    if (!chosen.empty())
        arenaNames = chosen;
    // The evening's scores and progress go to a profile of its own.
    char pattern[] = "/tmp/bench-long-play-XXXXXX";
    const char* profile = mkdtemp(pattern);
    if (!profile)
        return 1;
    setenv("TESSIVAR_WRITABLE_PATH", profile, 1);
    cocos2d::GLView* view = bench::engineView(width, height);
    if (!view)
        return 1;
    SDL_RenderSetVSync(view->getSDLRenderer(), 0);
    prepareGame();
    installRunScenes();
    std::printf("a long play at %dx%d: %zu arenas, %d passes, in one process; load average at start: %s\n", width,
                height, arenaNames.size(), passes, bench::loadAverage().c_str());

    cocos2d::Director* director = cocos2d::Director::getInstance();
    director->runWithScene(DesktopMainMenuScene::create());
    if (!framesUntil([] { return mainMenu() && bench::atRest(); }, "the main menu"))
        return 1;
    std::printf("at the main menu: %s\n", memoryNow().c_str());
    std::fflush(stdout);

    PlainWorld plain;
    std::vector<Pass> done;
    bool ok = true;
    for (int p = 0; p < passes && ok; ++p) {
        Pass pass;
        const double t0 = bench::wallSeconds();
        for (const std::string& name : arenaNames) {
            const size_t stepsBefore = pass.steppedMs.size();
            if (!(ok = playArena(name, pass, plain))) {
                std::fprintf(stderr, "pass %d stopped at %s\n", p + 1, name.c_str());
                break;
            }
            pass.arenaStepMs.push_back(bench::median(
                std::vector<double>(pass.steppedMs.begin() + long(stepsBefore), pass.steppedMs.end())));
            std::printf("  %-26s %s; median stepped frame %.3f ms\n", name.c_str(), memoryNow().c_str(),
                        pass.arenaStepMs.back());
            std::fflush(stdout);
        }
        // A moment at the menu, as between evenings' runs.
        for (int i = 0; i < 60; ++i)
            drawnFrame();
        pass.seconds = bench::wallSeconds() - t0;
        pass.residentKb = bench::residentKilobytes();
        pass.memory = memoryNow();
        std::printf("pass %d: %s; median stepped frame %.3f ms over %zu frames (the plain world's step %.3f ms), "
                    "median drawn frame %.2f ms over %zu; "
                    "%d runs with the keyboard in control, %d restarted, %d won, %d lost, %d left at the cap; %.0f s\n",
                    p + 1, pass.memory.c_str(), bench::median(pass.steppedMs), pass.steppedMs.size(),
                    bench::median(pass.plainMs),
                    bench::median(pass.drawnMs), pass.drawnMs.size(), pass.keyboard, pass.restarts, pass.won,
                    pass.lost, pass.capped, pass.seconds);
        std::fflush(stdout);
        done.push_back(std::move(pass));
    }
    if (done.size() >= 2) {
        const Pass &first = done.front(), &last = done.back();
        auto share = [](const Pass& pass) {
            return bench::median(pass.steppedMs) / std::max(1e-9, bench::median(pass.plainMs));
        };
        std::printf("pass %zu against pass 1: resident memory %.3f, median stepped frame %.3f as measured, %.3f as a "
                    "share of the plain world's step (%.3f and %.3f of it)\n",
                    done.size(), double(last.residentKb) / double(std::max(1L, first.residentKb)),
                    bench::median(last.steppedMs) / std::max(1e-9, bench::median(first.steppedMs)),
                    share(last) / std::max(1e-9, share(first)), share(first), share(last));
        // Where the difference lies: each arena's own median, last pass
        // against the first.
        std::printf("each arena's median stepped frame, pass %zu against pass 1:", done.size());
        for (size_t a = 0; a < first.arenaStepMs.size() && a < last.arenaStepMs.size(); ++a)
            std::printf(" %s %.3f", arenaNames[a].c_str(), last.arenaStepMs[a] / std::max(1e-9, first.arenaStepMs[a]));
        std::printf("\n");
    }
    std::printf("load average at end: %s\n", bench::loadAverage().c_str());
    director->purge();
    std::error_code ignored;
    std::filesystem::remove_all(profile, ignored);
    return ok ? 0 : 1;
}
