#pragma once

// Drives the real engine headless: an offscreen window of a chosen size
// (SDL_VIDEODRIVER=offscreen is set by ctest), scenes run through the
// director, frames advanced with a fixed dt without waiting on the clock,
// and the drawn frame read back in world coordinates (y up).

#include <gtest/gtest.h>

#include <cmath>

#include <SDL.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "Director.h"
#include "GLView.h"
#include "Layer.h"
#include "Ref.h"
#include "Scene.h"
#include "Texture2D.h"
#include "Types.h"

class EngineFixture : public ::testing::Test {
protected:
    // Size of the window the tests of this fixture draw into.
    virtual cocos2d::Size windowSize() const { return cocos2d::Size(160, 120); }

    void SetUp() override
    {
        // Run standalone (outside ctest) the same way.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (!environmentBeforeWindows())
            environmentBeforeWindows() = environ;
        auto* director = cocos2d::Director::getInstance();
        cocos2d::Size size = windowSize();
        cocos2d::GLView* view = director->getOpenGLView();
        if (!view || view->getFrameSize() != size) {
            view = cocos2d::GLViewImpl::createWithRect("engine test", cocos2d::Rect(cocos2d::Vec2::ZERO, size));
            ASSERT_NE(view, nullptr) << "no offscreen window: " << SDL_GetError();
            director->setOpenGLView(view);
        }
        director->setClearColor(cocos2d::Color4B(0, 0, 0, 255));
        _frameRead = false;
    }

    void TearDown() override
    {
        cocos2d::Director::getInstance()->purge();
        cocos2d::AutoreleasePool::getCurrentPool()->clear();
        // The GL driver's threads may read it at any time after the first
        // window (why, and the room made for the fixtures' variables:
        // tests/TestEnvironment.cpp).
        EXPECT_EQ(environ, environmentBeforeWindows()) << "the environment's list moved while a window was open";
    }

    cocos2d::Director* director() const { return cocos2d::Director::getInstance(); }

    // Makes `scene` the running scene (first scene or a replacement) and
    // draws one frame of it with dt 0.
    void runScene(cocos2d::Scene* scene)
    {
        if (director()->getRunningScene() || director()->getSceneCount() > 0)
            director()->replaceScene(scene);
        else
            director()->runWithScene(scene);
        advance(1, 0.0f);
    }

    // N frames with a fixed dt each.
    void advance(int frames, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < frames; ++i)
            director()->mainLoop(dt);
        _frameRead = false;
    }

    // The pixel of the last drawn frame at world point (x, y), y up.
    cocos2d::Color4B pixelAt(float x, float y)
    {
        if (!_frameRead) {
            _frameRead = director()->readFrame(_frame, _frameWidth, _frameHeight);
            if (!_frameRead)
                ADD_FAILURE() << "could not read the frame back";
        }
        int px = int(x), row = _frameHeight - 1 - int(y);
        if (!_frameRead || px < 0 || px >= _frameWidth || row < 0 || row >= _frameHeight)
            return cocos2d::Color4B(0, 0, 0, 0);
        const uint8_t* p = &_frame[(size_t(row) * _frameWidth + px) * 4];
        return cocos2d::Color4B(p[0], p[1], p[2], p[3]);
    }

    bool saveFrame(const std::string& path) { return director()->saveFrame(path); }

    // A temporary directory for this test, removed with its files at the end.
    std::string tempDir()
    {
        if (_tempDir.empty()) {
            char pattern[] = "/tmp/engine-test-XXXXXX";
            const char* made = mkdtemp(pattern);
            _tempDir = made ? made : "/tmp";
        }
        return _tempDir;
    }

    ~EngineFixture() override
    {
        if (!_tempDir.empty() && _tempDir != "/tmp") {
            std::error_code ignored;
            std::filesystem::remove_all(_tempDir, ignored);
        }
    }

private:
    // Where the environment's list was before this program's first window.
    static char**& environmentBeforeWindows()
    {
        static char** list = nullptr;
        return list;
    }

    std::vector<uint8_t> _frame;
    int _frameWidth = 0, _frameHeight = 0;
    bool _frameRead = false;
    std::string _tempDir;
};

// Peak signal-to-noise ratio of two RGBA pictures of the same size, over
// their colour channels, in dB (a large value for equal pictures).
inline double pictureSignalToNoise(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size() || a.empty())
        return 0.0;
    double squares = 0.0;
    size_t samples = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (i % 4 == 3)
            continue;
        const double d = double(a[i]) - double(b[i]);
        squares += d * d;
        ++samples;
    }
    const double mean = squares / double(samples);
    return mean <= 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mean);
}

// Channels within a tolerance (GPU rounding, filtering).
inline ::testing::AssertionResult colorNear(const cocos2d::Color4B& actual, const cocos2d::Color4B& expected,
                                            int tolerance = 3)
{
    auto diff = [](int a, int b) { return a > b ? a - b : b - a; };
    if (diff(actual.r, expected.r) <= tolerance && diff(actual.g, expected.g) <= tolerance &&
        diff(actual.b, expected.b) <= tolerance && diff(actual.a, expected.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                         << ", " << int(actual.a) << "), expected (" << int(expected.r) << ", "
                                         << int(expected.g) << ", " << int(expected.b) << ", " << int(expected.a)
                                         << ") within " << tolerance;
}

// A cached layer at `fraction` of the window's size whose picture starts
// from an opaque backdrop of `colour`.
inline cocos2d::CachedLayer* cachedLayerWithBackdrop(float fraction, const cocos2d::Color4B& colour)
{
    cocos2d::CachedLayer* layer = cocos2d::CachedLayer::create(fraction);
    cocos2d::LayerColor* backdrop = cocos2d::LayerColor::create(colour);
    layer->addChild(backdrop);
    layer->setBackdrop(backdrop);
    return layer;
}

// A texture of w x h pixels, coloured per pixel by `color(x, y)` (y from
// the top of the image, straight alpha).
template <class F> cocos2d::Texture2D* paintedTexture(int w, int h, F color)
{
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            cocos2d::Color4B c = color(x, y);
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return cocos2d::Texture2D::createWithRGBAData(px.data(), w, h);
}
