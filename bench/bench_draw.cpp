// Draw cost of many sprites of one texture, rotated and tinted (and once
// upright at 1:1, where the engine's sampling choice shows): the engine
// against a bare SDL_RenderGeometry loop drawing the same quads through the
// same renderer, both ending each frame with a pixel read-back so the GPU
// work counts. Headless, or under X when DISPLAY is set.
// Run by hand: ./bench_draw   (BENCH_REPEATS=n to change the repeats)

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "BenchCommon.h"
#include "Director.h"
#include "Renderer.h"
#include "Scene.h"
#include "Sprite.h"
#include "Texture2D.h"

using namespace cocos2d;

namespace {

constexpr int kWidth = 1024, kHeight = 768, kSize = 32;
const Color4B kClear(20, 30, 40, 255);

// A soft white disc, straight alpha.
std::vector<unsigned char> discPixels()
{
    std::vector<unsigned char> px(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            int dx = x - kSize / 2, dy = y - kSize / 2;
            int a = 255 - (dx * dx + dy * dy) * 255 / (kSize * kSize / 4);
            unsigned char* p = &px[size_t(y * kSize + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(a < 0 ? 0 : a);
        }
    return px;
}

struct Placement {
    float x, y, rotation;
    Color3B tint;
    uint8_t opacity;
};

std::vector<Placement> placements(int count, bool turned)
{
    std::srand(7);
    std::vector<Placement> out(static_cast<size_t>(count));
    for (Placement& p : out) {
        p.x = float(std::rand() % kWidth);
        p.y = float(std::rand() % kHeight);
        p.rotation = turned ? float(std::rand() % 360) : 0.0f;
        p.tint = Color3B(uint8_t(std::rand()), uint8_t(std::rand()), uint8_t(std::rand()));
        p.opacity = uint8_t(128 + std::rand() % 128);
    }
    return out;
}

Scene* engineScene(const std::vector<Placement>& list, Texture2D* texture)
{
    Scene* scene = Scene::create();
    for (const Placement& p : list) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(p.x, p.y);
        sprite->setRotation(p.rotation);
        sprite->setColor(p.tint);
        sprite->setOpacity(p.opacity);
        scene->addChild(sprite);
    }
    return scene;
}

// The bare program: its own texture from the same pixels, premultiplied,
// linear, drawn with the same premultiplied blend in one geometry call.
struct Bare {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    Bare(SDL_Renderer* r, const std::vector<Placement>& list) : renderer(r)
    {
        texture = bench::premultipliedTexture(r, discPixels(), kSize, kSize);
        for (const Placement& p : list) {
            const float r = -p.rotation * float(M_PI) / 180.0f, c = std::cos(r), s = std::sin(r);
            const float h = kSize * 0.5f;
            const float corners[4][2] = {{-h, -h}, {h, -h}, {-h, h}, {h, h}};
            const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
            const Uint8 o = p.opacity;
            SDL_Color colour{Uint8(p.tint.r * o / 255), Uint8(p.tint.g * o / 255), Uint8(p.tint.b * o / 255), o};
            int base = int(vertices.size());
            for (int k = 0; k < 4; ++k) {
                float wx = p.x + corners[k][0] * c - corners[k][1] * s;
                float wy = p.y + corners[k][0] * s + corners[k][1] * c;
                vertices.push_back(SDL_Vertex{SDL_FPoint{wx, float(kHeight) - wy}, colour, SDL_FPoint{uv[k][0], uv[k][1]}});
            }
            for (int k : {0, 1, 2, 2, 1, 3})
                indices.push_back(base + k);
        }
    }
    ~Bare() { SDL_DestroyTexture(texture); }

    void frame()
    {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, kClear.r, kClear.g, kClear.b, kClear.a);
        SDL_RenderClear(renderer);
        SDL_RenderGeometry(renderer, texture, vertices.data(), int(vertices.size()), indices.data(),
                           int(indices.size()));
        SDL_RenderPresent(renderer);
        bench::readBackPixel(renderer);
    }
};

} // namespace

int main()
{
    GLView* view = bench::engineView(kWidth, kHeight);
    if (!view)
        return 1;
    Director* director = Director::getInstance();
    director->setClearColor(kClear);
    SDL_Renderer* sdl = view->getSDLRenderer();
    std::vector<unsigned char> disc = discPixels();
    Texture2D* texture = Texture2D::createWithRGBAData(disc.data(), kSize, kSize);
    texture->retain();

    const int repeatCount = bench::repeats(7);
    // Turned sprites; then upright ones on whole pixels, which the engine
    // samples nearest while the bare loop keeps linear sampling.
    const struct {
        int count;
        bool turned;
    } cases[] = {{200, true}, {2000, true}, {10000, true}, {2000, false}};
    for (const auto& c : cases) {
        const int count = c.count;
        std::vector<Placement> list = placements(count, c.turned);
        Bare bare(sdl, list);
        director->runWithScene(engineScene(list, texture));
        const int frames = count >= 10000 ? 20 : 60;
        for (int i = 0; i < 5; ++i) {
            director->mainLoop(1.0f / 60.0f);
            bare.frame();
        }
        std::vector<double> bareMs, engineMs;
        double allocationsPerFrame = 0.0;
        for (int r = 0; r < repeatCount; ++r) {
            double t0 = bench::wallSeconds();
            for (int i = 0; i < frames; ++i)
                bare.frame();
            double t1 = bench::wallSeconds();
            const long allocated = bench::allocations();
            for (int i = 0; i < frames; ++i) {
                director->mainLoop(1.0f / 60.0f);
                bench::readBackPixel(sdl);
            }
            double t2 = bench::wallSeconds();
            allocationsPerFrame = double(bench::allocations() - allocated) / frames;
            bareMs.push_back((t1 - t0) * 1000.0 / frames);
            engineMs.push_back((t2 - t1) * 1000.0 / frames);
        }
        char extra[96];
        std::snprintf(extra, sizeof extra, "draw calls %d, allocations/frame %.1f",
                      director->getRenderer()->getDrawCalls(), allocationsPerFrame);
        bench::report("draw " + std::to_string(count) + (c.turned ? " sprites" : " upright 1:1"), "ms/frame", bareMs,
                      engineMs, extra);
        director->purge();
    }
    texture->release();
    director->setOpenGLView(nullptr);
    return 0;
}
