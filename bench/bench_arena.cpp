// A frame of an arena drawn from many images: 40 textures spread over 20
// z-levels, as walls, objects and effects of an arena are. Frame time and
// draw calls against the same scene with every sprite on one texture (one
// batch), in the same run, each frame ending with a pixel read-back.
// Run by hand: ./bench_arena   (headless, or under X when DISPLAY is set)

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "BenchCommon.h"
#include "Director.h"
#include "Layer.h"
#include "Renderer.h"
#include "Scene.h"
#include "Sprite.h"
#include "Texture2D.h"

using namespace cocos2d;

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kTextures = 40, kLevels = 20, kTexturesPerLevel = 4, kSpritesPerTexture = 20;

// A 48x48 image: a rounded blob in its own colour, soft at the rim.
Texture2D* blobTexture(int index)
{
    const int n = 48;
    std::vector<unsigned char> px(size_t(n) * n * 4);
    const unsigned char r = uint8_t(40 + index * 53 % 200), g = uint8_t(40 + index * 97 % 200),
                        b = uint8_t(40 + index * 31 % 200);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int dx = x - n / 2, dy = y - n / 2;
            int a = 255 - (dx * dx + dy * dy) * 180 / (n * n / 4);
            unsigned char* p = &px[size_t(y * n + x) * 4];
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = static_cast<unsigned char>(a < 0 ? 0 : a);
        }
    Texture2D* texture = Texture2D::createWithRGBAData(px.data(), n, n);
    texture->retain();
    return texture;
}

// Each z-level holds sprites of 4 of the 40 textures, added interleaved as
// the game adds objects of several kinds; a third of them turn, some are
// placed on whole pixels unturned (tiles, icons). With `oneTexture` every
// sprite takes the first texture instead.
Scene* arenaScene(const std::vector<Texture2D*>& textures, bool oneTexture)
{
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(12, 18, 30, 255)), -1);
    std::srand(11);
    for (int level = 0; level < kLevels; ++level) {
        for (int i = 0; i < kTexturesPerLevel * kSpritesPerTexture; ++i) {
            int t = (level * 3 + (i % kTexturesPerLevel) * 7) % kTextures;
            Sprite* sprite = Sprite::createWithTexture(textures[size_t(oneTexture ? 0 : t)]);
            sprite->setPosition(float(std::rand() % kWidth), float(std::rand() % kHeight));
            if (i % 3 == 0)
                sprite->setRotation(float(std::rand() % 360));
            scene->addChild(sprite, level);
        }
    }
    return scene;
}

double frameMs(int frames, SDL_Renderer* sdl)
{
    Director* director = Director::getInstance();
    double t0 = bench::wallSeconds();
    for (int i = 0; i < frames; ++i) {
        director->mainLoop(1.0f / 60.0f);
        bench::readBackPixel(sdl);
    }
    return (bench::wallSeconds() - t0) * 1000.0 / frames;
}

} // namespace

int main()
{
    GLView* view = bench::engineView(kWidth, kHeight);
    if (!view)
        return 1;
    SDL_Renderer* sdl = view->getSDLRenderer();
    Director* director = Director::getInstance();
    std::vector<Texture2D*> textures;
    for (int i = 0; i < kTextures; ++i)
        textures.push_back(blobTexture(i));

    Scene* many = arenaScene(textures, false);
    Scene* one = arenaScene(textures, true);
    many->retain();
    one->retain();
    const int frames = 40, repeatCount = bench::repeats(7);
    std::vector<double> oneMs, manyMs;
    int oneCalls = 0, manyCalls = 0;
    director->runWithScene(one);
    frameMs(5, sdl);
    for (int r = 0; r < repeatCount; ++r) {
        director->replaceScene(one);
        frameMs(3, sdl);
        oneMs.push_back(frameMs(frames, sdl));
        oneCalls = director->getRenderer()->getDrawCalls();
        director->replaceScene(many);
        frameMs(3, sdl);
        manyMs.push_back(frameMs(frames, sdl));
        manyCalls = director->getRenderer()->getDrawCalls();
    }
    char extra[96];
    std::snprintf(extra, sizeof extra, "draw calls: one texture %d, 40 textures %d", oneCalls, manyCalls);
    bench::report("arena 1600 sprites", "ms/frame", oneMs, manyMs, extra);
    director->purge();
    many->release();
    one->release();
    for (Texture2D* t : textures)
        t->release();
    director->setOpenGLView(nullptr);
    return 0;
}
