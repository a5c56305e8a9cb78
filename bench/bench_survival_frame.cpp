// The drawn frame of a Survival run with a wave on screen, against a bare
// SDL loop that shows every pixel of the window once and one small sprite
// for every two triangles the run's world draws with each quad drawn whole
// (its sprites, particles, walls, bands and debris alike; however the
// engine chooses to draw its quads, the bare loop draws as much), in the
// same run, on the same renderer,
// at the same window size. The game draws its world larger in a larger
// window (fitted to the window), so the bare sprites grow with it: 32 px
// across at 1280x720, 48 px at 1920x1080; each takes the same share of the
// window at every size, as the world's sprites do. Both end each frame
// with a one-pixel read-back, so the drawing counts and not only its
// queueing.
//
// The run is played as a player plays it: started with the keyboard as its
// control scheme (as the shop's START pressed from the keyboard starts it),
// the scheme takes control when the warm-up begins, the warm-up runs out,
// and the arena tests' bot follows the arena's route through the waves
// (steering after the keyboard scheme, dodging the drones), the microbe
// kept at its normal health.
//
// The shipped waves never put 20 drones on screen. Each arena's script
// runs its waves one after another: a wave switches on a few spawn points,
// each releases 1 to 4 drones (its total limit) a second or so apart, the
// drones live 7 to 12 s, and the next wave starts only when every drone of
// the last is dead. So a wave has at most 12 drones alive, and the whole
// run is over 40 to 105 s after the warm-up. Measured with `survey seconds
// 400` (every frame looked at, the bot on its route; in brackets the same
// with the microbe sitting where it starts, as this benchmark once played):
//   arena                  on screen at most  alive at most  released  run over after
//   survival_degenerating        7 (7)            9 (9)          33       47 s (47 s)
//   survival_heart               5 (4)            6 (6)          24       47 s (52 s)
//   survival_infect_waves        4 (4)            6 (6)          21       42 s (32 s)
//   survival_ping_pong           4 (3)            4 (4)          21       70 s (55 s)
//   survival_pure_waves_01       5 (4)            7 (7)          48      104 s (95 s)
//   survival_pure_waves_02       8 (7)           10 (10)         38       57 s (58 s)
//   survival_repulsive           6 (4)            9 (7)          35       80 s (70 s)
//   survival_traps               6 (4)            7 (7)          49       73 s (65 s)
//   survival_uncertainty         6 (5)            8 (7)          35       68 s (61 s)
// The first drone comes 3.5 to 4.5 s after the warm-up (107 frames, the
// keyboard in control) either way: the waves do come, they are small, and a
// run sampled after 90 s has already ended. So the wave is topped up with
// drones of the waves' kinds that last, placed on screen near the microbe
// in free spots, until the asked number is on screen before each block; a
// frame counts as one "with a wave" when that many drones are on screen,
// and every measured frame is counted; each block prints how many of the
// drones on screen are the arena's own. "drones 0" measures the arena's
// own waves alone.
//
// Blocks of drawn frames and blocks of bare frames alternate, the order
// turning each pair. Each pair gives one ratio; the median of the ratios,
// the median drawn frame and the load average are printed, and for each
// block the drones on screen, the frames drawn and shown, how often the
// background's picture was drawn again, and, watched at SDL's door in the
// untimed frames before the block (the watch costs time, so no timed frame
// is watched, on either side), the pixels filled a frame (in windows):
// over the pictures (the world and the HUD), into the pictures, and
// showing them, and the triangles, beside the bare frame's.
//
// Run by hand from a Release build's data folder, under a display for the
// real window (headless without DISPLAY):
//   cd build/data && DISPLAY=:95 ../bench/bench_survival_frame [WxH] [pairs] [arena] [drones N] [play S] [fill]
//     WxH     the window, 1280x720 (default) or 1920x1080, the bare loop's too
//     pairs   interleaved pairs of 20-frame blocks (at least 11)
//     arena   a Survival arena (survival_heart or survival_heart.bin); by
//             default the busiest, found by a quick survey without drawing
//     drones  drones on screen in every measured frame (default 20)
//     play    seconds played before the first block (default 30)
//     shot F  instead of measuring, saves a frame as F (PNG): with "drones
//             0" the frame in which the arena's own waves put the most
//             drones on screen within the play, else the topped-up wave
//     fill    instead of measuring time, the pixels filled a frame by kind
//             of node (the background picture and its particles, walls,
//             drones, the microbe, particles and effects, trails, the
//             vignette, the HUD), each kind's nodes drawn again on their
//             own and their triangles scanned pixel by pixel; with the
//             share of those pixels filled for nothing (a source of zero
//             in every channel under a blend that then keeps the pixel),
//             beside the whole frame's and the bare loop's; "pairs" frames
//             of the wave, each after a block's worth of frames
//   ../bench/bench_survival_frame survey [WxH] [seconds S] [still]   every
//     Survival arena played through its waves (90 s unless given, or until
//     the run ends), drawn now and then; the drones on screen and alive at
//     most, released, and when the run ended; picks the busiest

#include <SDL.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "BenchGeometry.h"
#include "BenchFill.h"
#include "BenchPlay.h"
#include "BenchRun.h"
#include "Layer.h"
#include "ParticleSystem.h"
#include "Renderer.h"
#include "Sprite.h"
#include "Texture2D.h"
#include "TextureCache.h"
#include "gameplay/GameWorldLayer.h"
#include "gameplay/HudController.h"
#include "gameplay/TessivarScene.h"
#include "objects/ArenaObject.h"
#include "objects/Debris.h"
#include "objects/StaticObject.h"
#include "objects/SpecialAbilitySets.h"
#include "resources/Images.h"
#include "screens/RunScreens.h"
#include "world/Chain.h"

namespace {

// The bare sprites' side at 1280x720.
constexpr int kSpriteAt720p = 32;
constexpr int kBlockFrames = 20;
constexpr float kStep = 1.0f / 60.0f;
int gWidth = 1280, gHeight = 720;
int gSprite = kSpriteAt720p; // at the window's size (see bareSpriteSide)

// The bare sprites' side in the window: 32 px at 1280x720, as much larger
// as the window is (the game fits its world to the window the same way).
int bareSpriteSide(int width, int height)
{
    return int(std::lround(kSpriteAt720p * std::sqrt(double(width) * height / (1280.0 * 720.0))));
}

std::vector<std::string> survivalArenas()
{
    std::vector<std::string> names;
    for (const std::string& name : arenas::routedArenas(TESSIVAR_ARENA_SOURCE_DIR))
        if (arenas::isSurvival(name))
            names.push_back(name);
    return names;
}

// The kinds of drone the arena's spawn points release, as authored (the
// packed arena keeps no names); every kind when the file can't be read.
std::vector<std::string> waveKinds(const std::string& arena)
{
    std::set<std::string> kinds;
    std::ifstream in(std::string(TESSIVAR_ARENA_SOURCE_DIR) + "/" + arena + ".json");
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    if (!doc.HasParseError() && doc.IsObject() && doc.HasMember("objects") && doc["objects"].IsArray())
        for (const auto& object : doc["objects"].GetArray())
            if (object.IsObject() && object.HasMember("type") && object["type"] == "SPAWN_POINT" &&
                object.HasMember("droneType") && object["droneType"].IsString())
                kinds.insert(object["droneType"].GetString());
    if (kinds.empty())
        return {"MINE", "DOT", "SLEEPER", "HOPPER", "HUNTER"};
    return std::vector<std::string>(kinds.begin(), kinds.end());
}

// The kinds of node the frame's fill is told by.
enum FillKind {
    kBackgroundPicture,   // the cached background, shown over the window
    kBackgroundParticles, // the background's particles drawn over it
    kWalls,               // the arena's walls, statics and debris
    kDrones,
    kMicrobe,             // the microbe and its chains
    kEffects,             // particles and effects: bursts, glows, marks, plasma, popups
    kTrails,              // the bubble trails of drones and microbe, boost trails, plasma flying home
    kVignette,            // the HUD's damage vignette
    kHud,                 // the rest of the HUD
    kFillKinds
};
const char* const kFillKindNames[kFillKinds] = {"background picture", "background particles", "walls", "drones",
                                                "microbe", "particles and effects", "trails", "vignette", "HUD"};

// A run of one Survival arena, played by the bot with the keyboard scheme
// in control. Only one lives at a time: the game has one script host, and
// a run that goes closes it.
class PlayedRun {
public:
    // `still`: no bot; the microbe sits where it starts (as the benchmark
    // once played), to compare with a run played along its route.
    explicit PlayedRun(const std::string& arenaName, bool still = false)
        : name(arenaName), crowd(waveKinds(arenaName))
    {
        if (!bench::loadRoute(name, route))
            return;
        Arena* arena = ArenaLoader::load(arenas::levelOf(name));
        if (!arena || arena->failed()) {
            std::fprintf(stderr, "%s: the arena did not load\n", name.c_str());
            return;
        }
        std::srand(route.seed);
        scene = TessivarScene::create(arena, controlSchemeForSource(BioInputSource::Keyboard),
                                      makeSpecialAbilitySpecs(BACTERIA_NORMAL));
        scene->retain();
        cocos2d::Director* director = cocos2d::Director::getInstance();
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        director->mainLoop(kStep); // the scene comes on: the warm-up begins, the keyboard takes control
        GameDirector& game = scene->getDirector();
        for (warmupFrames = 1; warmupFrames < 600 && game.getState() != GameState::PLAYING; ++warmupFrames)
            stepWithoutDrawing();
        if (!still)
            bot = std::make_unique<bench::BotAtTheKeys>(scene, route);
    }

    // The run leaves before another comes: its scene is replaced and
    // cleaned up, and the script host it closes is its own.
    ~PlayedRun()
    {
        bot.reset();
        if (!scene)
            return;
        cocos2d::Director* director = cocos2d::Director::getInstance();
        director->replaceScene(cocos2d::Scene::create());
        director->mainLoop(kStep);
        scene->release();
    }

    bool ok() const { return scene != nullptr; }
    bool playing() const { return scene && scene->getDirector().getState() == GameState::PLAYING; }
    int warmup() const { return warmupFrames; }
    int scheme() const { return bench::schemeInControl(scene); }

    // A frame of play without drawing.
    void step()
    {
        if (++steps % 30 == 0)
            keepAlive();
        stepWithoutDrawing();
    }

    // One drawn frame of the run, waited for.
    void frame()
    {
        cocos2d::Director* director = cocos2d::Director::getInstance();
        director->mainLoop(kStep);
        bench::readBackPixel(director->getOpenGLView()->getSDLRenderer());
    }

    void keepAlive() { keepPlayerAlive(scene->getDirector()); }

    // The triangles the world layer draws in the frame just shown, with
    // every quad drawn whole (never as its picture's outline or its shown
    // parts): drawn once more, offscreen, on their own.
    int worldTriangles()
    {
        GameWorldLayer* layer = scene->getWorldLayer();
        if (!layer)
            return 0;
        cocos2d::Renderer::setOutlinesAndCullingEnabled(false);
        const int worldTriangles = drawAgain({layer});
        cocos2d::Renderer::setOutlinesAndCullingEnabled(true);
        return worldTriangles;
    }

    // The nodes (those shown) drawn again into a picture of the window's
    // size, each where it stands in the frame just shown, with its parents'
    // place: the triangles drawn. The frame's own statistics stay.
    int drawAgain(const std::vector<cocos2d::Node*>& nodes)
    {
        cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
        if (!scratchPicture())
            return 0;
        const int calls = renderer->getDrawCalls(), triangles = renderer->getDrawnTriangles();
        renderer->pushTarget(scratch, gWidth, gHeight);
        renderer->resetStats();
        for (cocos2d::Node* node : nodes) {
            bool shown = true;
            for (cocos2d::Node* n = node->getParent(); n && shown; n = n->getParent())
                shown = n->isVisible();
            if (shown)
                node->visit(renderer,
                            node->getParent() ? node->getParent()->getNodeToWorldTransform()
                                              : cocos2d::AffineTransform::IDENTITY,
                            0);
        }
        renderer->flush();
        const int drawn = renderer->getDrawnTriangles();
        renderer->popTarget();
        renderer->restoreStats(calls, triangles);
        return drawn;
    }

    // The picture parts of the frame are drawn again into, made once.
    SDL_Texture* scratchPicture()
    {
        if (!scratch)
            scratch = SDL_CreateTexture(cocos2d::Director::getInstance()->getOpenGLView()->getSDLRenderer(),
                                        SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, gWidth, gHeight);
        return scratch;
    }

    // What each kind of node fills in the frame just shown: the kind's
    // nodes drawn again on their own, offscreen, as they were drawn in it,
    // their calls scanned pixel by pixel.
    void fillByKind(bench::Fill (&fill)[kFillKinds], bench::TexelCache& texels)
    {
        cocos2d::Director* director = cocos2d::Director::getInstance();
        GameWorldLayer* world = scene->getWorldLayer();
        if (!world || !scratchPicture())
            return;
        std::vector<cocos2d::Node*> nodes[kFillKinds];
        cocos2d::TextureCache* cache = director->getTextureCache();
        const cocos2d::Texture2D* bubble = cache->addImage(GFX_PARTICLE_BUBBLE.getName());
        const cocos2d::Texture2D* speedup = cache->addImage(GFX_PARTICLE_SPEEDUP.getName());
        const cocos2d::Texture2D* solid = cache->addImage(GFX_SOLID.getName());
        for (cocos2d::Node* child : world->getChildren()) {
            FillKind kind = kEffects;
            if (dynamic_cast<Player*>(child) || dynamic_cast<Chain*>(child))
                kind = kMicrobe;
            else if (dynamic_cast<Drone*>(child))
                kind = kDrones;
            else if (dynamic_cast<ArenaObject*>(child) || dynamic_cast<StaticObject*>(child) ||
                     dynamic_cast<Debris*>(child))
                kind = kWalls;
            else if (auto* particles = dynamic_cast<cocos2d::ParticleSystem*>(child))
                kind = particles->getTexture() == bubble || particles->getTexture() == speedup ? kTrails : kEffects;
            else if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(child))
                kind = sprite->getTexture() == solid ? kTrails : kEffects;
            nodes[kind].push_back(child);
        }
        cocos2d::Node* background = scene->getBackgroundRoot();
        for (cocos2d::Node* child : scene->getChildren())
            if (child != world && child != background)
                nodes[kHud].push_back(child);
        if (background)
            nodes[kBackgroundPicture].push_back(background);
        HudController* hud = scene->getDirector().getHud();
        cocos2d::Sprite* vignette = hud ? hud->getDamageOverlay() : nullptr;
        SDL_Texture* vignetteTexture =
            vignette && vignette->getTexture() ? vignette->getTexture()->getSDLTexture() : nullptr;

        bench::GeometryWatch& watch = bench::geometryWatch();
        for (int kind = 0; kind < kFillKinds; ++kind) {
            if (nodes[kind].empty())
                continue;
            // Only the picture drawn again counts as the window: what goes
            // into the background's own picture is not the frame's fill.
            watch.asWindow = scratch;
            watch.start(false, true);
            drawAgain(nodes[kind]);
            watch.stop();
            watch.asWindow = nullptr;
            // The background's own calls and the HUD's are told apart by
            // what they draw from.
            std::vector<bench::KeptCall> apart;
            for (auto it = watch.windowCalls.begin(); it != watch.windowCalls.end();) {
                const bool other = (kind == kBackgroundPicture && !it->texture.target) ||
                                   (kind == kHud && vignetteTexture && it->texture.id == vignetteTexture);
                if (other) {
                    apart.push_back(std::move(*it));
                    it = watch.windowCalls.erase(it);
                } else {
                    ++it;
                }
            }
            fill[kind] += bench::fillOf(watch.windowCalls, gWidth, gHeight, texels);
            if (kind == kBackgroundPicture)
                fill[kBackgroundParticles] += bench::fillOf(apart, gWidth, gHeight, texels);
            else if (kind == kHud)
                fill[kVignette] += bench::fillOf(apart, gWidth, gHeight, texels);
        }
    }

    // Drones on screen: all of them, and those the arena's waves released.
    int dronesOnScreen() const { return bench::dronesOnScreen(scene); }
    int ownDronesOnScreen() const { return dronesOnScreen() - addedOnScreen(); }
    int dronesAlive() const { return int(DroneCrowd::drones(scene->getDirector()).size()); }
    void collectDrones(std::set<int>& ids) const
    {
        for (Drone* drone : DroneCrowd::drones(scene->getDirector()))
            ids.insert(int(drone->getId()));
    }

    // Times the background's picture was drawn so far (it is drawn again
    // only when the camera moved it).
    int backgroundRedraws() const
    {
        auto* background = dynamic_cast<cocos2d::CachedLayer*>(scene->getBackgroundRoot());
        return background ? background->getRedrawCount() : 0;
    }

    // Lasting drones of the waves' kinds, placed on screen in free spots
    // around the microbe, until `count` drones are on screen. Those added
    // before that were left behind off screen go first, so the crowd stays
    // a wave around the microbe and does not grow over the run.
    void topUpOnScreen(int count)
    {
        GameDirector& game = scene->getDirector();
        GameWorldLayer* layer = scene->getWorldLayer();
        GameObjectManager* objects = game.getObjectManager();
        if (!layer || !objects)
            return;
        const cocos2d::Rect view = layer->getVisibleWorldRect();
        for (auto it = added.begin(); it != added.end();) {
            GameObject* drone = objects->getObject(*it);
            if (drone && !bench::onScreen(view, drone)) {
                objects->removeObject(*it);
                drone = nullptr;
            }
            it = drone ? std::next(it) : added.erase(it);
        }
        const cocos2d::Vec2 centre = game.getPlayerPosition();
        int onScreen = dronesOnScreen();
        for (int tries = 0; onScreen < count && tries < 4000; ++tries) {
            const float angle = 6.2831853f * float(std::rand()) / float(RAND_MAX);
            const float reach = 0.25f + 0.2f * float(std::rand()) / float(RAND_MAX);
            const cocos2d::Vec2 at(centre.x + std::cos(angle) * reach * view.size.width,
                                   centre.y + std::sin(angle) * reach * view.size.height);
            if (!view.containsPoint(at) || !bench::isFreeSpot(game.getWorld(), at, 2.5f))
                continue;
            const int id = crowd.add(game, at);
            if (id > 0)
                added.insert(id);
            ++onScreen;
        }
    }

    const std::string name;

private:
    int addedOnScreen() const
    {
        GameWorldLayer* layer = scene->getWorldLayer();
        GameObjectManager* objects = scene->getDirector().getObjectManager();
        if (!layer || !objects)
            return 0;
        const cocos2d::Rect view = layer->getVisibleWorldRect();
        int count = 0;
        for (int id : added)
            if (GameObject* drone = objects->getObject(id))
                count += bench::onScreen(view, drone) ? 1 : 0;
        return count;
    }

    Route route;
    TessivarScene* scene = nullptr; // retained
    std::unique_ptr<bench::BotAtTheKeys> bot;
    DroneCrowd crowd;
    std::set<int> added;
    SDL_Texture* scratch = nullptr;
    int warmupFrames = 0;
    long steps = 0;
};

// The bare program: one window-sized opaque picture, then `sprites` small
// soft discs blended with premultiplied alpha, in two geometry calls.
class BareFrame {
public:
    explicit BareFrame(SDL_Renderer* renderer_) : renderer(renderer_)
    {
        std::vector<unsigned char> px(size_t(gWidth) * gHeight * 4);
        for (int y = 0; y < gHeight; ++y)
            for (int x = 0; x < gWidth; ++x) {
                unsigned char* p = &px[(size_t(y) * gWidth + x) * 4];
                p[0] = uint8_t(200 + (x * 40) / gWidth);
                p[1] = uint8_t(190 + (y * 40) / gHeight);
                p[2] = uint8_t(205 + ((x + y) % 32));
                p[3] = 255;
            }
        picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, gWidth, gHeight);
        SDL_UpdateTexture(picture, nullptr, px.data(), gWidth * 4);
        SDL_SetTextureScaleMode(picture, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);

        // A soft white disc.
        std::vector<unsigned char> disc(size_t(gSprite) * gSprite * 4);
        for (int y = 0; y < gSprite; ++y)
            for (int x = 0; x < gSprite; ++x) {
                const int dx = x - gSprite / 2, dy = y - gSprite / 2;
                unsigned char* p = &disc[(size_t(y) * gSprite + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = uint8_t(std::max(0, 255 - (dx * dx + dy * dy) * 255 / (gSprite * gSprite / 4)));
            }
        sprite = bench::premultipliedTexture(renderer, disc, gSprite, gSprite);
    }
    ~BareFrame()
    {
        SDL_DestroyTexture(picture);
        SDL_DestroyTexture(sprite);
    }

    void setSprites(int count)
    {
        vertices.clear();
        indices.clear();
        // A generator of its own: the run's game draws from the C
        // library's, and must draw the same numbers whatever the count.
        std::mt19937 place(11);
        for (int i = 0; i < count; ++i) {
            const float x = float(place() % unsigned(gWidth)), y = float(place() % unsigned(gHeight));
            const SDL_Color colour{200, 180, 220, 255};
            const float h = gSprite * 0.5f;
            const int base = int(vertices.size());
            vertices.push_back(SDL_Vertex{SDL_FPoint{x - h, y - h}, colour, SDL_FPoint{0, 0}});
            vertices.push_back(SDL_Vertex{SDL_FPoint{x + h, y - h}, colour, SDL_FPoint{1, 0}});
            vertices.push_back(SDL_Vertex{SDL_FPoint{x - h, y + h}, colour, SDL_FPoint{0, 1}});
            vertices.push_back(SDL_Vertex{SDL_FPoint{x + h, y + h}, colour, SDL_FPoint{1, 1}});
            for (int k : {0, 1, 2, 2, 1, 3})
                indices.push_back(base + k);
        }
    }

    void frame()
    {
        const SDL_Color white{255, 255, 255, 255};
        const SDL_Vertex screen[4] = {
            {SDL_FPoint{0, 0}, white, SDL_FPoint{0, 0}},
            {SDL_FPoint{float(gWidth), 0}, white, SDL_FPoint{1, 0}},
            {SDL_FPoint{0, float(gHeight)}, white, SDL_FPoint{0, 1}},
            {SDL_FPoint{float(gWidth), float(gHeight)}, white, SDL_FPoint{1, 1}},
        };
        const int quad[6] = {0, 1, 2, 2, 1, 3};
        SDL_RenderGeometry(renderer, picture, screen, 4, quad, 6);
        if (!vertices.empty())
            SDL_RenderGeometry(renderer, sprite, vertices.data(), int(vertices.size()), indices.data(),
                               int(indices.size()));
        SDL_RenderPresent(renderer);
        bench::readBackPixel(renderer);
    }

private:
    SDL_Renderer* renderer;
    SDL_Texture* picture = nullptr;
    SDL_Texture* sprite = nullptr;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

// What an arena's waves did over the survey's play.
struct Busyness {
    std::string name;
    int peakOnScreen = 0;
    double meanOnScreen = 0.0; // over the play after the first drone came
    int peakAlive = 0;
    int released = 0;        // drones the waves released in all
    float firstDrone = -1.0f; // seconds of play before the first came
    float ended = -1.0f;      // seconds of play when the run ended (its waves over)
    int worldTriangles = 0;
    double frameMs = 0.0; // median drawn frame, when drawn
};

// Each Survival arena played through its waves for `seconds` (or until
// the run ends), the drones alive and on screen looked at in every frame
// (and, with `draw`, three drawn frames every five seconds). With `still`
// the microbe sits where it starts instead of following its route. The
// busiest: the most drones on screen on average, then at the peak.
std::string survey(float seconds, bool draw, bool still)
{
    if (draw)
        std::printf("%-26s %6s %6s %6s %8s %7s %7s %9s %10s %8s %s\n", "arena", "peak", "mean", "alive", "released",
                    "first", "ended", "triangles", "frame ms", "warm-up", "scheme");
    std::vector<Busyness> all;
    for (const std::string& name : survivalArenas()) {
        PlayedRun run(name, still);
        if (!run.ok())
            continue;
        Busyness b;
        b.name = name;
        std::vector<double> frames;
        std::set<int> seen;
        double sum = 0.0;
        int samples = 0;
        const int total = int(seconds * 60.0f);
        int i = 1;
        for (; i <= total && run.playing(); ++i) {
            run.step();
            const int onScreen = run.dronesOnScreen();
            run.collectDrones(seen);
            b.peakOnScreen = std::max(b.peakOnScreen, onScreen);
            b.peakAlive = std::max(b.peakAlive, run.dronesAlive());
            if (!seen.empty() && b.firstDrone < 0.0f)
                b.firstDrone = float(i) / 60.0f;
            if (!seen.empty()) {
                sum += onScreen;
                ++samples;
            }
            if (draw && i % 300 == 0)
                for (int k = 0; k < 3; ++k) {
                    const double t0 = bench::wallSeconds();
                    run.frame();
                    frames.push_back((bench::wallSeconds() - t0) * 1000.0);
                }
        }
        b.released = int(seen.size());
        b.meanOnScreen = samples ? sum / samples : 0.0;
        if (!run.playing())
            b.ended = float(i) / 60.0f;
        if (draw) {
            run.frame();
            b.worldTriangles = run.worldTriangles();
            b.frameMs = bench::median(frames);
            std::printf("%-26s %6d %6.1f %6d %8d %7.1f %7.1f %9d %10.2f %8d %s\n", name.c_str(), b.peakOnScreen,
                        b.meanOnScreen, b.peakAlive, b.released, b.firstDrone, b.ended, b.worldTriangles, b.frameMs,
                        run.warmup(), run.scheme() == 2 ? "keyboard" : "NOT the keyboard");
            std::fflush(stdout);
        }
        all.push_back(b);
    }
    const auto busiest = std::max_element(all.begin(), all.end(), [](const Busyness& a, const Busyness& b) {
        return a.peakOnScreen != b.peakOnScreen ? a.peakOnScreen < b.peakOnScreen : a.meanOnScreen < b.meanOnScreen;
    });
    if (busiest == all.end())
        return std::string();
    std::printf("busiest with its waves running: %s (%d drones on screen at most, %.1f on average, over %.0f s)\n",
                busiest->name.c_str(), busiest->peakOnScreen, busiest->meanOnScreen, seconds);
    std::fflush(stdout);
    return busiest->name;
}

// The fill of `samples` frames of the wave, one after each block of
// frames played as the measured blocks are, by kind of node, beside the
// whole frame's and the bare loop's.
bool reportFill(PlayedRun& run, BareFrame& bare, int samples, int wave)
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    SDL_Renderer* sdl = director->getOpenGLView()->getSDLRenderer();
    bench::TexelCache texels(sdl);
    bench::GeometryWatch& watch = bench::geometryWatch();
    const double window = double(gWidth) * gHeight;
    bench::Fill total[kFillKinds], whole, bareWhole;
    std::printf("filled a frame, in windows of %dx%d (in brackets the share that changes nothing: a source of "
                "zero in every channel under a blend that then keeps the pixel)\n",
                gWidth, gHeight);
    int sampled = 0;
    for (int p = 0; p < samples && run.playing(); ++p) {
        run.keepAlive();
        run.topUpOnScreen(wave + std::max(12, wave / 2));
        for (int i = 0; i < kBlockFrames; ++i)
            run.frame();
        texels.forget();
        watch.start(false, true);
        run.frame();
        watch.stop();
        const bench::Fill frame = bench::fillOf(watch.windowCalls, gWidth, gHeight, texels);
        bench::Fill kinds[kFillKinds];
        run.fillByKind(kinds, texels);
        const int bareSprites = run.worldTriangles() / 2;
        bare.setSprites(bareSprites);
        watch.start(false, true);
        bare.frame();
        watch.stop();
        const bench::Fill bareFrame = bench::fillOf(watch.windowCalls, gWidth, gHeight, texels);
        std::printf("frame %2d, %2d drones on screen:", p + 1, run.dronesOnScreen());
        for (int k = 0; k < kFillKinds; ++k) {
            std::printf(" %s %.3f (%.0f%%)%s", kFillKindNames[k], kinds[k].pixels / window,
                        kinds[k].pixels > 0.0 ? 100.0 * kinds[k].clear / kinds[k].pixels : 0.0,
                        k + 1 < kFillKinds ? "," : ";");
            total[k] += kinds[k];
        }
        std::printf(" whole frame %.3f (%.0f%%), bare %.3f (%.0f%%)\n", frame.pixels / window,
                    frame.pixels > 0.0 ? 100.0 * frame.clear / frame.pixels : 0.0, bareFrame.pixels / window,
                    bareFrame.pixels > 0.0 ? 100.0 * bareFrame.clear / bareFrame.pixels : 0.0);
        std::fflush(stdout);
        whole += frame;
        bareWhole += bareFrame;
        ++sampled;
    }
    if (sampled == 0) {
        std::printf("the run ended before it was measured\n");
        return false;
    }
    std::printf("mean over %d frames at %dx%d, windows filled a frame (share that changes nothing):\n", sampled,
                gWidth, gHeight);
    bench::Fill kindsTotal;
    auto line = [&](const char* name, const bench::Fill& f, const char* note) {
        std::printf("  %-22s %6.3f (%4.1f%%)  %6.0f triangles, %6.0f of them fill a pixel%s\n", name,
                    f.pixels / window / sampled, f.pixels > 0.0 ? 100.0 * f.clear / f.pixels : 0.0,
                    f.triangles / sampled, f.filling / sampled, note);
    };
    for (int k = 0; k < kFillKinds; ++k) {
        line(kFillKindNames[k], total[k], "");
        kindsTotal += total[k];
    }
    line("all kinds", kindsTotal, "");
    line("the frame as drawn", whole, "  (the window's clear included)");
    line("the bare loop", bareWhole, "");
    std::printf("load average at end: %s\n", bench::loadAverage().c_str());
    return true;
}

std::string arenaName(std::string text)
{
    if (text.size() > 4 && text.compare(text.size() - 4, 4, ".bin") == 0)
        text.resize(text.size() - 4);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    bool surveyOnly = false, still = false, fillReport = false;
    std::string shot;
    float surveySeconds = 90.0f;
    int pairs = 11, wave = 20;
    float play = 30.0f;
    std::string arena;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        int w = 0, h = 0;
        if (arg == "survey")
            surveyOnly = true;
        else if (arg == "still")
            still = true;
        else if (arg == "fill")
            fillReport = true;
        else if (arg == "seconds" && i + 1 < argc)
            surveySeconds = std::max(1.0f, float(std::atof(argv[++i])));
        else if (arg == "drones" && i + 1 < argc)
            wave = std::max(0, std::atoi(argv[++i]));
        else if (arg == "play" && i + 1 < argc)
            play = std::max(0.0f, float(std::atof(argv[++i])));
        else if (arg == "shot" && i + 1 < argc)
            shot = argv[++i];
        else if (std::sscanf(arg.c_str(), "%dx%d", &w, &h) == 2 && w >= 320 && h >= 240 && w <= 7680 && h <= 4320) {
            gWidth = w;
            gHeight = h;
            gSprite = bareSpriteSide(w, h);
        } else if (!arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos)
            pairs = std::max(11, std::min(1000, std::atoi(arg.c_str())));
        else
            arena = arenaName(arg);
    }
    if (!arena.empty() && !arenas::isSurvival(arena)) {
        std::fprintf(stderr, "no Survival arena %s; they are:", arena.c_str());
        for (const std::string& name : survivalArenas())
            std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 1;
    }
    cocos2d::GLView* view = bench::engineView(gWidth, gHeight);
    if (!view)
        return 1;
    // The work a frame costs, not the display's refresh: no waiting for it
    // on either side.
    SDL_RenderSetVSync(view->getSDLRenderer(), 0);
    prepareGame();
    std::printf("load average at start: %s\n", bench::loadAverage().c_str());
    if (surveyOnly) {
        std::printf("every Survival arena played for up to %.0f s at %dx%d, the keyboard in control, %s\n",
                    surveySeconds, gWidth, gHeight,
                    still ? "the microbe sitting where it starts" : "the bot on its route");
        survey(surveySeconds, true, still);
        std::printf("load average at end: %s\n", bench::loadAverage().c_str());
        return 0;
    }
    if (arena.empty())
        arena = survey(surveySeconds, false, false);
    if (arena.empty())
        return 1;

    std::printf("drawn run frame of %s after %.0f s of play, %dx%d, against a bare SDL frame of the same size "
                "(its sprites %d px across), %d pairs of %d frames; a wave: %d drones on screen in every measured "
                "frame%s\n",
                arena.c_str(), play, gWidth, gHeight, gSprite, pairs, kBlockFrames, wave,
                wave ? " (the arena's own, topped up with lasting drones of the waves' kinds)" : "");
    PlayedRun run(arena);
    if (!run.ok())
        return 1;
    std::printf("warm-up over after %d frames; in control: %s\n", run.warmup(),
                run.scheme() == 2 ? "the keyboard" : "NOT the keyboard");
    cocos2d::Director* director = cocos2d::Director::getInstance();
    if (!shot.empty()) {
        // The frame a player sees: with "drones 0" at the moment the
        // arena's own waves put the most drones on screen within the play,
        // else after the play with the wave topped up.
        int most = 0;
        for (int i = 0; i < int(play * 60.0f) && run.playing(); ++i) {
            run.step();
            const int onScreen = run.dronesOnScreen();
            if (wave == 0 && onScreen > most) {
                most = onScreen;
                run.frame();
                director->saveFrame(shot);
                std::printf("%.1f s: %d drones on screen\n", float(i) / 60.0f, onScreen);
            }
        }
        if (wave > 0) {
            run.keepAlive();
            run.topUpOnScreen(wave);
            for (int i = 0; i < 3; ++i)
                run.frame();
            std::printf("%d drones on screen (the waves' own %d)\n", run.dronesOnScreen(), run.ownDronesOnScreen());
            director->saveFrame(shot);
        }
        std::printf("saved %s\n", shot.c_str());
        return 0;
    }
    for (int i = 0; i < int(play * 60.0f) && run.playing(); ++i)
        run.step();
    BareFrame bare(view->getSDLRenderer());
    if (fillReport)
        return reportFill(run, bare, pairs, wave) ? 0 : 1;

    // The processor time of both sides too (the GL driver's threads
    // included): the work each frame takes, which the machine's other
    // tenants change less than the time it takes to get done.
    std::vector<double> ratios, cpuRatios, frameMs, bareMs;
    int framesWithWave = 0, framesMeasured = 0;
    for (int p = 0; p < pairs && run.playing(); ++p) {
        run.keepAlive();
        // A few frames of each first, off the clock: the wave is topped up
        // (with room for the drones that leave the screen or die during
        // the block: a burst can take several at once) and the switch
        // settles.
        run.topUpOnScreen(wave + std::max(12, wave / 2));
        run.frame();
        const int triangles = run.worldTriangles();
        bare.setSprites(triangles / 2);
        // Watched at SDL's door off the clock: three frames of each side,
        // which also let the switch settle.
        bench::GeometryWatch& watch = bench::geometryWatch();
        struct Filled {
            double items = 0.0, intoPictures = 0.0, picturesShown = 0.0, triangles = 0.0;
        } engineFilled, bareFilled;
        const double window = double(gWidth) * gHeight;
        auto watched = [&](Filled& filled, const auto& frame) {
            constexpr int kWatched = 3;
            for (int i = 0; i < kWatched; ++i) {
                watch.start();
                frame();
                watch.stop();
                filled.items += watch.area / window / kWatched;
                filled.intoPictures += watch.offscreenArea / window / kWatched;
                filled.picturesShown += watch.pictureArea / window / kWatched;
                filled.triangles += double(watch.triangles) / kWatched;
            }
        };
        watched(engineFilled, [&] { run.frame(); });
        watched(bareFilled, [&] { bare.frame(); });
        const int redrawsBefore = run.backgroundRedraws();
        const unsigned drawn0 = director->getTotalFrames(), shown0 = director->getPresentedFrames();
        int fewest = 1 << 30, most = 0, ownFewest = 1 << 30, ownMost = 0;
        double engineBlock = 0.0, bareBlock = 0.0, engineCpu = 0.0, bareCpu = 0.0;
        auto engineSide = [&] {
            for (int i = 0; i < kBlockFrames; ++i) {
                const double c0 = bench::cpuSeconds(), t0 = bench::wallSeconds();
                run.frame();
                const double t = bench::wallSeconds() - t0;
                engineCpu += bench::cpuSeconds() - c0;
                frameMs.push_back(t * 1000.0);
                engineBlock += t;
                const int onScreen = run.dronesOnScreen(), own = run.ownDronesOnScreen();
                fewest = std::min(fewest, onScreen);
                most = std::max(most, onScreen);
                ownFewest = std::min(ownFewest, own);
                ownMost = std::max(ownMost, own);
                framesWithWave += onScreen >= wave ? 1 : 0;
                ++framesMeasured;
            }
        };
        auto bareSide = [&] {
            const double c0 = bench::cpuSeconds();
            bareBlock = bench::timed(kBlockFrames, [&] { bare.frame(); });
            bareCpu = bench::cpuSeconds() - c0;
        };
        bench::inTurn(p, engineSide, bareSide);
        ratios.push_back(engineBlock / bareBlock);
        cpuRatios.push_back(engineCpu / std::max(1e-9, bareCpu));
        bareMs.push_back(bareBlock * 1000.0 / kBlockFrames);
        std::printf("pair %2d: drones on screen %2d-%2d (the waves' own %d-%d), world triangles %5d with quads drawn "
                    "whole (bare discs %d), frames drawn %u shown %u, background drawn again in %2d; filled a "
                    "watched frame: items %.2f, into pictures %.2f, pictures shown %.2f windows (bare %.2f, %.2f, "
                    "%.2f), %.0f triangles (bare %.0f); run %7.2f ms, bare %7.2f ms, ratio %.3f (processor time %.3f)\n",
                    p + 1, fewest, most, ownFewest, ownMost, triangles, triangles / 2,
                    director->getTotalFrames() - drawn0, director->getPresentedFrames() - shown0,
                    run.backgroundRedraws() - redrawsBefore, engineFilled.items, engineFilled.intoPictures,
                    engineFilled.picturesShown, bareFilled.items, bareFilled.intoPictures, bareFilled.picturesShown,
                    engineFilled.triangles, bareFilled.triangles, engineBlock * 1000.0 / kBlockFrames, bareMs.back(),
                    ratios.back(), cpuRatios.back());
        std::fflush(stdout);
    }
    if (ratios.empty()) {
        std::printf("the run ended before it was measured\n");
        return 1;
    }
    const auto r = bench::summarise(ratios), f = bench::summarise(frameMs), b = bench::summarise(bareMs);
    std::printf("median over %zu pairs at %dx%d: drawn run frame %.2f ms (%.0f%% of frames over 16.7 ms), bare frame "
                "%.2f ms, ratio %.3f (min %.3f); frames with at least %d drones on screen: %d of %d\n",
                ratios.size(), gWidth, gHeight, f.median,
                100.0 * double(std::count_if(frameMs.begin(), frameMs.end(), [](double t) { return t > 16.7; })) /
                    double(std::max<size_t>(1, frameMs.size())),
                b.median, r.median, r.min, wave, framesWithWave, framesMeasured);
    const auto c = bench::summarise(cpuRatios);
    std::printf("ratio's spread over the pairs: %.3f-%.3f, middle half %.3f-%.3f; processor time ratio %.3f "
                "(%.3f-%.3f)\n",
                r.min, *std::max_element(ratios.begin(), ratios.end()), bench::quantile(ratios, 0.25),
                bench::quantile(ratios, 0.75), c.median, c.min, *std::max_element(cpuRatios.begin(), cpuRatios.end()));
    std::printf("an extra triangle priced at %.0f filled pixels (renderer %s)\n", double(director->getRenderer()->getTrianglePrice()),
                director->getRenderer()->getDescription().c_str());
    std::printf("load average at end: %s\n", bench::loadAverage().c_str());
    return 0;
}
