// The drawn frame of a run in a busy Survival arena against a bare SDL
// loop that shows every pixel of the window once and as many small
// sprites as the arena's world draws, in the same run, on the same
// renderer. Both end each frame with a one-pixel read-back, so the drawing
// counts and not only its queueing.
//
// The run is played into its waves first (stepped without drawing, the
// microbe kept at its normal health, sitting where it starts); then blocks
// of drawn frames and blocks of bare frames alternate, the order turning
// each pair. Each pair gives one ratio; the median of the ratios, the
// median drawn frame and the load average are printed.
//
// Run by hand from a Release build, under a display for the real window:
//   DISPLAY=:108 ./bench_survival_frame [pairs [arena.bin [seconds of play [moving|still]]]]
//   (moving, the default: the microbe swims round, the camera follows every frame)
//   DISPLAY=:108 ./bench_survival_frame survey     (every Survival arena, a few frames each)

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "BenchRun.h"
#include "Layer.h"
#include "Renderer.h"
#include "gameplay/GameWorldLayer.h"
#include "gameplay/TessivarScene.h"
#include "objects/SpecialAbilitySets.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kSprite = 32;
constexpr int kBlockFrames = 20;
const char* const kBusiest = "survival_repulsive.bin"; // the most world sprites and the slowest frame (survey)

Level* survivalLevel(const std::string& file)
{
    for (World* world : {&WORLD_SOLUMERI, &WORLD_OPTIBERI})
        for (Level* level : world->getLevels())
            if (file == level->name)
                return level;
    return nullptr;
}

std::vector<std::string> survivalArenas()
{
    std::vector<std::string> files;
    for (World* world : {&WORLD_SOLUMERI, &WORLD_OPTIBERI})
        for (Level* level : world->getLevels())
            files.push_back(level->name);
    return files;
}

// A run of one arena, played for `seconds` before it is measured.
class SurvivalRun {
public:
    SurvivalRun(Level* level, float seconds)
    {
        Arena* arena = ArenaLoader::load(level);
        std::srand(7);
        scene = TessivarScene::create(arena, 2, makeSpecialAbilitySpecs(0));
        cocos2d::Director* director = cocos2d::Director::getInstance();
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        director->mainLoop(1.0f / 60.0f); // the scene comes on: its nodes run their actions
        // Through the warm-up, then the waves come.
        const int frames = 120 + int(seconds * 60.0f);
        for (int i = 0; i < frames; ++i) {
            if (i % 30 == 0)
                keepPlayerAlive(scene->getDirector());
            stepWithoutDrawing();
        }
        keepPlayerAlive(scene->getDirector());
        director->mainLoop(1.0f / 60.0f); // the scene is shown
    }

    // One drawn frame of the run, waited for. With `moving`, the microbe
    // swims round a circle, so the camera (and the background) moves every
    // frame.
    void frame()
    {
        cocos2d::Director* director = cocos2d::Director::getInstance();
        if (moving)
            if (Player* player = scene->getDirector().getPlayer()) {
                swim += 1.0f / 60.0f;
                player->getBody()->SetLinearVelocity(b2Vec2(8.0f * std::cos(swim), 8.0f * std::sin(swim)));
            }
        director->mainLoop(1.0f / 60.0f);
        bench::readBackPixel(director->getOpenGLView()->getSDLRenderer());
    }

    void keepAlive() { keepPlayerAlive(scene->getDirector()); }

    // The quads the world layer drew in the frame just shown: drawn once
    // more, offscreen, on their own.
    int worldSprites()
    {
        cocos2d::Director* director = cocos2d::Director::getInstance();
        cocos2d::Renderer* renderer = director->getRenderer();
        SDL_Renderer* sdl = director->getOpenGLView()->getSDLRenderer();
        if (!scratch)
            scratch = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
        GameWorldLayer* layer = scene->getWorldLayer();
        if (!scratch || !layer)
            return 0;
        const int calls = renderer->getDrawCalls(), triangles = renderer->getDrawnTriangles();
        renderer->pushTarget(scratch, kWidth, kHeight);
        renderer->resetStats();
        const cocos2d::AffineTransform parent =
            layer->getParent() ? layer->getParent()->getNodeToWorldTransform() : cocos2d::AffineTransform::IDENTITY;
        layer->visit(renderer, parent, 0);
        renderer->flush();
        const int worldTriangles = renderer->getDrawnTriangles();
        renderer->popTarget();
        renderer->restoreStats(calls, triangles);
        return worldTriangles / 2;
    }

    int drones() { return int(DroneCrowd::drones(scene->getDirector()).size()); }
    // Times the background's picture was drawn so far (it is drawn again
    // only when the camera moved it).
    int backgroundRedraws() const
    {
        auto* background = dynamic_cast<cocos2d::CachedLayer*>(scene->getBackgroundRoot());
        return background ? background->getRedrawCount() : 0;
    }
    int objects() { return int(scene->getDirector().getObjectManager()->getObjects().size()); }

    ~SurvivalRun()
    {
        if (scratch)
            SDL_DestroyTexture(scratch);
    }

    bool moving = true;

private:
    TessivarScene* scene = nullptr;
    SDL_Texture* scratch = nullptr;
    float swim = 0.0f;
};

// The bare program: one window-sized opaque picture, then `sprites` small
// soft discs blended with premultiplied alpha, in two geometry calls.
class BareFrame {
public:
    explicit BareFrame(SDL_Renderer* renderer_) : renderer(renderer_)
    {
        std::vector<unsigned char> px(size_t(kWidth) * kHeight * 4);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                unsigned char* p = &px[(size_t(y) * kWidth + x) * 4];
                p[0] = uint8_t(200 + (x * 40) / kWidth);
                p[1] = uint8_t(190 + (y * 40) / kHeight);
                p[2] = uint8_t(205 + ((x + y) % 32));
                p[3] = 255;
            }
        picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kWidth, kHeight);
        SDL_UpdateTexture(picture, nullptr, px.data(), kWidth * 4);
        SDL_SetTextureScaleMode(picture, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);

        // A soft white disc.
        std::vector<unsigned char> disc(size_t(kSprite) * kSprite * 4);
        for (int y = 0; y < kSprite; ++y)
            for (int x = 0; x < kSprite; ++x) {
                const int dx = x - kSprite / 2, dy = y - kSprite / 2;
                unsigned char* p = &disc[(size_t(y) * kSprite + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = uint8_t(std::max(0, 255 - (dx * dx + dy * dy) * 255 / (kSprite * kSprite / 4)));
            }
        sprite = bench::premultipliedTexture(renderer, disc, kSprite, kSprite);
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
        std::srand(11);
        for (int i = 0; i < count; ++i) {
            const float x = float(std::rand() % kWidth), y = float(std::rand() % kHeight);
            const SDL_Color colour{200, 180, 220, 255};
            const float h = kSprite * 0.5f;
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
            {SDL_FPoint{float(kWidth), 0}, white, SDL_FPoint{1, 0}},
            {SDL_FPoint{0, float(kHeight)}, white, SDL_FPoint{0, 1}},
            {SDL_FPoint{float(kWidth), float(kHeight)}, white, SDL_FPoint{1, 1}},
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

void survey()
{
    std::printf("%-30s %8s %8s %8s %12s\n", "arena", "objects", "drones", "sprites", "frame ms");
    for (const std::string& file : survivalArenas()) {
        SurvivalRun run(survivalLevel(file), 30.0f);
        std::vector<double> times;
        for (int i = 0; i < 40; ++i) {
            const double t0 = bench::wallSeconds();
            run.frame();
            times.push_back((bench::wallSeconds() - t0) * 1000.0);
        }
        std::printf("%-30s %8d %8d %8d %12.2f\n", file.c_str(), run.objects(), run.drones(), run.worldSprites(),
                    bench::summarise(times).median);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv)
{
    cocos2d::GLView* view = bench::engineView(kWidth, kHeight);
    if (!view)
        return 1;
    // The work a frame costs, not the display's refresh: no waiting for it
    // on either side.
    SDL_RenderSetVSync(view->getSDLRenderer(), 0);
    prepareGame();
    if (argc > 1 && std::strcmp(argv[1], "survey") == 0) {
        survey();
        return 0;
    }
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const std::string file = argc > 2 ? argv[2] : kBusiest;
    const float seconds = argc > 3 ? float(std::atof(argv[3])) : 30.0f;
    const bool moving = !(argc > 4 && std::strcmp(argv[4], "still") == 0);
    Level* level = survivalLevel(file);
    if (!level) {
        std::fprintf(stderr, "no Survival arena %s\n", file.c_str());
        return 1;
    }
    std::printf("drawn run frame of %s after %.0f s of play, %dx%d, against a bare SDL frame, %d pairs of %d frames\n",
                file.c_str(), seconds, kWidth, kHeight, pairs, kBlockFrames);
    std::printf("load average at start: %s\n", bench::loadAverage().c_str());
    SurvivalRun run(level, seconds);
    run.moving = moving;
    BareFrame bare(view->getSDLRenderer());

    std::vector<double> ratios, frameMs, bareMs;
    for (int p = 0; p < pairs; ++p) {
        run.keepAlive();
        const int sprites = run.worldSprites();
        const int redrawsBefore = run.backgroundRedraws();
        bare.setSprites(sprites);
        // A frame of each first, off the clock: the switch settles.
        run.frame();
        bare.frame();
        double engineBlock = 0.0, bareBlock = 0.0;
        auto engineSide = [&] {
            for (int i = 0; i < kBlockFrames; ++i) {
                const double t0 = bench::wallSeconds();
                run.frame();
                const double t = bench::wallSeconds() - t0;
                frameMs.push_back(t * 1000.0);
                engineBlock += t;
            }
        };
        auto bareSide = [&] {
            const double t0 = bench::wallSeconds();
            for (int i = 0; i < kBlockFrames; ++i)
                bare.frame();
            bareBlock = bench::wallSeconds() - t0;
        };
        if (p % 2 == 0) {
            engineSide();
            bareSide();
        } else {
            bareSide();
            engineSide();
        }
        ratios.push_back(engineBlock / bareBlock);
        bareMs.push_back(bareBlock * 1000.0 / kBlockFrames);
        std::printf("pair %2d: world sprites %5d, drones %4d, background drawn in %3d of %d frames, run %8.2f ms, "
                    "bare %8.2f ms, ratio %.3f\n",
                    p + 1, sprites, run.drones(), run.backgroundRedraws() - redrawsBefore, kBlockFrames + 1,
                    engineBlock * 1000.0 / kBlockFrames, bareMs.back(), ratios.back());
        std::fflush(stdout);
    }
    const auto r = bench::summarise(ratios), f = bench::summarise(frameMs), b = bench::summarise(bareMs);
    std::printf("median: drawn run frame %.2f ms (%.0f%% of frames over 16.7 ms), bare frame %.2f ms, ratio %.3f "
                "(min %.3f)\n",
                f.median,
                100.0 * double(std::count_if(frameMs.begin(), frameMs.end(), [](double t) { return t > 16.7; })) /
                    double(std::max<size_t>(1, frameMs.size())),
                b.median, r.median, r.min);
    std::printf("load average at end: %s\n", bench::loadAverage().c_str());
    return 0;
}
