// Draw cost of many sprites of one texture, rotated and tinted (and once
// upright at 1:1, where the engine's sampling choice shows, and once at
// sizes spread over 24-64 px from a 64 px picture, where the engine may
// draw a sprite as its picture's outline instead of its whole quad): the engine
// against a bare SDL_RenderGeometry loop drawing the same quads through the
// same renderer, both ending each frame with a pixel read-back so the GPU
// work counts. Headless, or under X when DISPLAY is set.
//
// Every sprite moves by one whole pixel every frame, on both sides, so
// every frame differs from the one shown: the engine's frame skipping
// stays on and must draw and show each frame (the output counts them). The
// engine sets each sprite's place; the bare loop writes the moved corners.
// Blocks of engine frames and of bare frames alternate, the order turning
// each pair; each pair gives one ratio, and the median of the ratios is
// printed with the load average. One frame of each side is watched at
// SDL's door: both must draw the same number of triangles over the same
// area.
//
// Run by hand: ./bench_draw [pairs]   (BENCH_REPEATS=n does the same; at least 11)

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchCommon.h"
#include "BenchGeometry.h"
#include "Director.h"
#include "Renderer.h"
#include "Scene.h"
#include "Sprite.h"
#include "Texture2D.h"

using namespace cocos2d;

namespace {

constexpr int kWidth = 1024, kHeight = 768;
const Color4B kClear(20, 30, 40, 255);

// A soft white disc of `radius` on a square `side` texels across,
// straight alpha.
std::vector<unsigned char> discPixels(int side, int radius)
{
    std::vector<unsigned char> px(size_t(side) * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            int dx = x - side / 2, dy = y - side / 2;
            int a = 255 - (dx * dx + dy * dy) * 255 / (radius * radius);
            unsigned char* p = &px[size_t(y * side + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(a < 0 ? 0 : a);
        }
    return px;
}

struct Placement {
    float x, y, rotation;
    float size; // across, in pixels
    Color3B tint;
    uint8_t opacity;
    int dx, dy; // the way it moves, a pixel a frame
};

// `count` sprites from `least` to `most` pixels across.
std::vector<Placement> placements(int count, bool turned, int least, int most)
{
    std::srand(7);
    std::vector<Placement> out(static_cast<size_t>(count));
    for (Placement& p : out) {
        p.x = float(std::rand() % kWidth);
        p.y = float(std::rand() % kHeight);
        p.rotation = turned ? float(std::rand() % 360) : 0.0f;
        p.size = float(least) + float(most - least) * float(std::rand()) / float(RAND_MAX);
        p.tint = Color3B(uint8_t(std::rand()), uint8_t(std::rand()), uint8_t(std::rand()));
        p.opacity = uint8_t(128 + std::rand() % 128);
        const int way = std::rand() % 8; // one of the eight neighbours
        const int ways[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
        p.dx = ways[way][0];
        p.dy = ways[way][1];
    }
    return out;
}

// How far each sprite stands from its start in frame `frame`: out 31
// pixels and back, one pixel a frame, so no two frames in a row match.
int stride(long frame)
{
    const int t = int(frame % 62);
    return t < 31 ? t : 62 - t;
}

// The engine's scene: the sprites, moved before each frame.
class EngineSide {
public:
    EngineSide(const std::vector<Placement>& list_, Texture2D* texture) : list(list_)
    {
        scene = Scene::create();
        for (const Placement& p : list) {
            Sprite* sprite = Sprite::createWithTexture(texture);
            sprite->setScale(p.size / float(texture->getPixelsWide()));
            sprite->setPosition(p.x, p.y);
            sprite->setRotation(p.rotation);
            sprite->setColor(p.tint);
            sprite->setOpacity(p.opacity);
            scene->addChild(sprite);
            sprites.push_back(sprite);
        }
    }

    void frame(SDL_Renderer* renderer)
    {
        const float s = float(stride(frameNumber++));
        for (size_t i = 0; i < sprites.size(); ++i)
            sprites[i]->setPosition(list[i].x + s * float(list[i].dx), list[i].y + s * float(list[i].dy));
        Director::getInstance()->mainLoop(1.0f / 60.0f);
        bench::readBackPixel(renderer);
    }

    Scene* scene = nullptr;

private:
    const std::vector<Placement>& list;
    std::vector<Sprite*> sprites; // children of the scene
    long frameNumber = 0;
};

// The bare program: its own texture from the same pixels, premultiplied,
// linear, drawn with the same premultiplied blend in one geometry call; the
// corners of each quad are turned once and moved every frame.
class BareSide {
public:
    BareSide(SDL_Renderer* r, const std::vector<Placement>& list_, int side, int radius) : renderer(r), list(list_)
    {
        texture = bench::premultipliedTexture(r, discPixels(side, radius), side, side);
        for (const Placement& p : list) {
            const float angle = -p.rotation * float(M_PI) / 180.0f, c = std::cos(angle), s = std::sin(angle);
            const float h = p.size * 0.5f;
            const float corners[4][2] = {{-h, -h}, {h, -h}, {-h, h}, {h, h}};
            const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
            const Uint8 o = p.opacity;
            SDL_Color colour{Uint8(p.tint.r * o / 255), Uint8(p.tint.g * o / 255), Uint8(p.tint.b * o / 255), o};
            int base = int(vertices.size());
            for (int k = 0; k < 4; ++k) {
                offsets.push_back(SDL_FPoint{corners[k][0] * c - corners[k][1] * s, corners[k][0] * s + corners[k][1] * c});
                vertices.push_back(SDL_Vertex{SDL_FPoint{0, 0}, colour, SDL_FPoint{uv[k][0], uv[k][1]}});
            }
            for (int k : {0, 1, 2, 2, 1, 3})
                indices.push_back(base + k);
        }
    }
    ~BareSide() { SDL_DestroyTexture(texture); }

    void frame()
    {
        const float s = float(stride(frameNumber++));
        for (size_t i = 0; i < list.size(); ++i) {
            const float x = list[i].x + s * float(list[i].dx), y = list[i].y + s * float(list[i].dy);
            for (size_t k = 4 * i; k < 4 * i + 4; ++k)
                vertices[k].position = SDL_FPoint{x + offsets[k].x, float(kHeight) - (y + offsets[k].y)};
        }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, kClear.r, kClear.g, kClear.b, kClear.a);
        SDL_RenderClear(renderer);
        SDL_RenderGeometry(renderer, texture, vertices.data(), int(vertices.size()), indices.data(),
                           int(indices.size()));
        SDL_RenderPresent(renderer);
        bench::readBackPixel(renderer);
    }

private:
    SDL_Renderer* renderer;
    const std::vector<Placement>& list;
    SDL_Texture* texture = nullptr;
    std::vector<SDL_FPoint> offsets; // each corner from its sprite's middle
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    long frameNumber = 0;
};

} // namespace

int main(int argc, char** argv)
{
    GLView* view = bench::engineView(kWidth, kHeight);
    if (!view)
        return 1;
    Director* director = Director::getInstance();
    director->setClearColor(kClear);
    SDL_Renderer* sdl = view->getSDLRenderer();
    // The work a frame costs, not the display's refresh.
    SDL_RenderSetVSync(sdl, 0);
    // The discs: 32 texels across, filling the square; 64 across with a
    // clear margin of two texels, so its outline leaves a quarter out.
    const int radii[2] = {16, 30};
    Texture2D* discs[2];
    for (int k = 0; k < 2; ++k) {
        const int side = 32 << k;
        std::vector<unsigned char> disc = discPixels(side, radii[k]);
        discs[k] = Texture2D::createWithRGBAData(disc.data(), side, side);
        discs[k]->retain();
    }

    const int pairs = std::max(11, argc > 1 ? std::atoi(argv[1]) : bench::repeats(11));
    std::printf("sprites drawn at %dx%d, engine against a bare SDL_RenderGeometry loop, %d interleaved pairs\n", kWidth,
                kHeight, pairs);
    std::printf("the scene changes every frame: every sprite moves by a pixel a frame (frame skipping stays on; "
                "each frame differs, so each must be drawn and shown)\n");
    std::printf("load average at start: %s\n", bench::loadAverage().c_str());
    // Turned 32 px sprites; upright ones on whole pixels, which the engine
    // samples nearest while the bare loop keeps linear sampling; and turned
    // ones of a 64 px disc at 24-64 px, the sizes where an outline's extra
    // triangles may cost more than the pixels it leaves out.
    const struct {
        int count;
        bool turned;
        int picture, least, most; // the disc's texels across, the sprites' pixels across
    } cases[] = {{200, true, 32, 32, 32},
                 {2000, true, 32, 32, 32},
                 {10000, true, 32, 32, 32},
                 {2000, false, 32, 32, 32},
                 {2000, true, 64, 24, 64}};
    for (const auto& c : cases) {
        const int count = c.count;
        std::vector<Placement> list = placements(count, c.turned, c.least, c.most);
        BareSide bare(sdl, list, c.picture, radii[c.picture == 64 ? 1 : 0]);
        EngineSide engine(list, discs[c.picture == 64 ? 1 : 0]);
        director->runWithScene(engine.scene);
        const int frames = count >= 10000 ? 20 : 60;
        for (int i = 0; i < 5; ++i) {
            engine.frame(sdl);
            bare.frame();
        }
        // One frame of each at SDL's door: the same triangles over the
        // same area (the engine also clears; clears are not triangles).
        bench::GeometryWatch& watch = bench::geometryWatch();
        watch.start();
        engine.frame(sdl);
        const long engineTriangles = watch.triangles;
        const double engineArea = watch.area;
        watch.start();
        bare.frame();
        const long bareTriangles = watch.triangles;
        const double bareArea = watch.area;
        watch.stop();

        std::vector<double> bareMs, engineMs, ratios;
        double allocationsPerFrame = 0.0;
        const unsigned drawn0 = director->getTotalFrames(), shown0 = director->getPresentedFrames();
        for (int p = 0; p < pairs; ++p) {
            double engineBlock = 0.0, bareBlock = 0.0;
            auto engineSide = [&] {
                const long allocated = bench::allocations();
                engineBlock = bench::timed(frames, [&] { engine.frame(sdl); });
                allocationsPerFrame = double(bench::allocations() - allocated) / frames;
            };
            auto bareSide = [&] { bareBlock = bench::timed(frames, [&] { bare.frame(); }); };
            bench::inTurn(p, bareSide, engineSide);
            bareMs.push_back(bareBlock * 1000.0 / frames);
            engineMs.push_back(engineBlock * 1000.0 / frames);
            ratios.push_back(engineBlock / bareBlock);
        }
        const unsigned drawn = director->getTotalFrames() - drawn0, shown = director->getPresentedFrames() - shown0;
        char extra[320];
        std::snprintf(extra, sizeof extra,
                      "\n    engine frames drawn %u, shown %u (of %d); triangles a frame %ld engine / %ld bare, "
                      "area %.0f / %.0f px; draw calls %d, allocations/frame %.1f",
                      drawn, shown, pairs * frames, engineTriangles, bareTriangles, engineArea, bareArea,
                      director->getRenderer()->getDrawCalls(), allocationsPerFrame);
        const std::string name = "draw " + std::to_string(count) +
                                 (!c.turned           ? " moving upright 1:1"
                                  : c.least != c.most ? " moving " + std::to_string(c.least) + "-" +
                                                            std::to_string(c.most) + " px"
                                                      : " moving sprites");
        bench::report(name, "ms/frame", bareMs, engineMs);
        const bench::Summary r = bench::summarise(ratios);
        std::printf("    ratio of the pairs: median %.3f (min %.3f)%s\n", r.median, r.min, extra);
        std::fflush(stdout);
        director->purge();
    }
    std::printf("an extra triangle priced at %.0f filled pixels (renderer %s)\n",
                double(director->getRenderer()->getTrianglePrice()),
                director->getRenderer()->getDescription().c_str());
    std::printf("load average at end: %s\n", bench::loadAverage().c_str());
    for (Texture2D* disc : discs)
        disc->release();
    director->setOpenGLView(nullptr);
    return 0;
}
