// Frame time of a busy scene, headless: 2,000 sprites that move and turn
// under actions and 5 endless particle systems, drawn through the same
// renderer the window uses.
// Run by hand: SDL_VIDEODRIVER=offscreen ./bench_frame

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "ActionInterval.h"
#include "Director.h"
#include "GLView.h"
#include "Layer.h"
#include "ParticleSystem.h"
#include "Renderer.h"
#include "Scene.h"
#include "Sprite.h"
#include "Texture2D.h"

using namespace cocos2d;

namespace {

// White texels with alpha falling with the squared distance from the centre, so each sprite's own
// colour does the tinting.
Texture2D* softDisc()
{
    const int n = 32;
    std::vector<unsigned char> px(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int dx = x - n / 2, dy = y - n / 2;
            // Integer maths with 256 as the squared radius: the centre gives 255, 8 texels out
            // gives 255 - 63 = 192, 16 out gives 0. A corner reaches -255, which the clamp below
            // turns into 0 before it can wrap in the byte.
            int a = 255 - (dx * dx + dy * dy) * 255 / (n * n / 4);
            unsigned char* p = &px[(y * n + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(a < 0 ? 0 : a);
        }
    return Texture2D::createWithRGBAData(px.data(), n, n);
}

// Needs the director's view in place first, because the window size is used as a divisor for the
// random positions.
Scene* busyScene(int sprites, int particleSystems)
{
    Size win = Director::getInstance()->getWinSize();
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(20, 30, 40, 255)));
    Texture2D* texture = softDisc();
    // The fixed seed repeats the same random sequence for each scene built, so repeated runs draw
    // comparable layouts.
    std::srand(7);
    for (int i = 0; i < sprites; ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(float(std::rand() % int(win.width)), float(std::rand() % int(win.height)));
        sprite->setColor(Color3B(uint8_t(std::rand()), uint8_t(std::rand()), uint8_t(std::rand())));
        sprite->setOpacity(uint8_t(128 + std::rand() % 128));
        // Turn times run from 1 to 7 seconds by index, which keeps the sprites from rotating in
        // step.
        sprite->runAction(RepeatForever::create(RotateBy::create(1.0f + float(i % 7), 360.0f)));
        // The second move undoes the first, so a sprite is back at its start every 2 seconds and
        // the load stays put however long the benchmark runs.
        sprite->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(1.0f, Vec2(20, 10)), MoveBy::create(1.0f, Vec2(-20, -10)))));
        scene->addChild(sprite, i % 3);
    }
    for (int i = 0; i < particleSystems; ++i) {
        ValueMap props;
        props["maxParticles"] = 300;
        props["duration"] = -1.0f;
        props["particleLifespan"] = 2.0f;
        props["particleLifespanVariance"] = 0.5f;
        props["speed"] = 120.0f;
        props["speedVariance"] = 30.0f;
        props["angle"] = 90.0f;
        props["angleVariance"] = 360.0f;
        props["gravityy"] = -40.0f;
        props["startParticleSize"] = 24.0f;
        props["finishParticleSize"] = 4.0f;
        props["startColorRed"] = 1.0f;
        props["startColorGreen"] = 0.6f;
        props["startColorBlue"] = 0.2f;
        props["startColorAlpha"] = 1.0f;
        props["finishColorAlpha"] = 0.0f;
        props["blendFuncSource"] = 1;
        props["blendFuncDestination"] = 1;
        if (ParticleSystemQuad* system = ParticleSystemQuad::create(props)) {
            // Evenly spaced with a gap at both edges: five systems sit at 1/6 to 5/6 of the width.
            system->setPosition(win.width * (i + 1) / (particleSystems + 1), win.height / 2);
            scene->addChild(system, 5);
        }
    }
    return scene;
}

bool ensureView()
{
    // The final 0 keeps a value already in the environment, so a driver chosen by the caller wins.
    // Both are set before the view is created, when SDL would read them.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Director* director = Director::getInstance();
    if (director->getOpenGLView())
        return true;
    GLView* view = GLViewImpl::createWithRect("bench", Rect(0, 0, 1024, 768));
    if (!view)
        return false;
    director->setOpenGLView(view);
    return true;
}

// The library may call this several times per argument pair while it settles the iteration count,
// so each call builds its own scene and purges the director afterwards, outside the timed loop.
void BM_FrameWithSprites(benchmark::State& state)
{
    if (!ensureView()) {
        state.SkipWithError("no offscreen window");
        return;
    }
    Director* director = Director::getInstance();
    director->runWithScene(busyScene(int(state.range(0)), int(state.range(1))));
    // Let the particle systems fill up first.
    for (int i = 0; i < 120; ++i)
        director->mainLoop(1.0f / 60.0f);
    director->mainLoop(0.0f);
    for (auto _ : state)
        director->mainLoop(1.0f / 60.0f);
    state.counters["draw_calls"] = director->getRenderer()->getDrawCalls();
    state.counters["triangles"] = director->getRenderer()->getDrawnTriangles();
    director->purge();
}
// The first pair draws just the backdrop, a baseline to subtract from the busy scene's time.
BENCHMARK(BM_FrameWithSprites)->Args({0, 0})->Args({2000, 5})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
