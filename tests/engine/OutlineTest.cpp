// A picture with see-through margins is drawn as its outline: the pixels
// left out would only have been blended with nothing, so the frame is the
// same as with the whole quad, in fewer pixels. Quads that show part of a
// picture, or are blended so that an empty texel changes the pixel, are
// drawn whole, and so are those where the outline's extra triangles cost
// more than the pixels it leaves out, at the price of a triangle for the
// kind of renderer (pinned here, so the cases do not follow the machine).

#include "EngineFixture.h"

#include <SDL.h>

#include "GLView.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Layer.h"
#include "ParticleSystem.h"
#include "Renderer.h"
#include "Sprite.h"
#include "Texture2D.h"

using namespace cocos2d;

namespace {

// A soft disc, off centre, on a clear 64 x 64 square: a third of it shows.
Texture2D* softDisc()
{
    return paintedTexture(64, 64, [](int x, int y) {
        const float dx = x + 0.5f - 28.0f, dy = y + 0.5f - 30.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        const uint8_t a = r < 20.0f ? uint8_t(255.0f - r * 10.0f) : 0;
        return Color4B(uint8_t(120 + x * 2), uint8_t(200 - y * 2), 90, a);
    });
}

// Largest difference of any channel between two pictures.
int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size())
        return 256;
    int most = 0;
    for (size_t i = 0; i < a.size(); ++i)
        most = std::max(most, std::abs(int(a[i]) - int(b[i])));
    return most;
}

} // namespace

class OutlineTest : public EngineFixture {
protected:
    Size windowSize() const override { return Size(400, 300); }
    void SetUp() override
    {
        EngineFixture::SetUp();
        Renderer::pinTrianglePrice(kPrice);
    }
    void TearDown() override
    {
        Renderer::pinTrianglePrice(0.0f);
        Renderer::setOutlinesAndCullingEnabled(true);
        CachedLayer::setCachingEnabled(true);
        EngineFixture::TearDown();
    }

    // An extra triangle costs as much as this many filled pixels.
    static constexpr float kPrice = 256.0f;

    // The frame of `scene`, and the triangles drawn for it.
    std::vector<uint8_t> frameOf(Scene* scene, bool outlines, int& triangles)
    {
        Renderer::setOutlinesAndCullingEnabled(outlines);
        runScene(scene);
        triangles = director()->getRenderer()->getDrawnTriangles();
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(director()->readFrame(rgba, w, h));
        Renderer::setOutlinesAndCullingEnabled(true);
        return rgba;
    }

    // A sprite of `picture` over a backdrop, set up by `set`, drawn with
    // outlines off (0) and on (1): the two frames and their triangles.
    void drawnBothWays(Texture2D* picture, const std::function<void(Sprite*)>& set, std::vector<uint8_t> frames[2],
                       int triangles[2])
    {
        for (int outlines = 0; outlines < 2; ++outlines) {
            Scene* scene = Scene::create();
            scene->addChild(LayerColor::create(Color4B(40, 60, 90, 255)));
            Sprite* sprite = Sprite::createWithTexture(picture);
            set(sprite);
            scene->addChild(sprite);
            frames[outlines] = frameOf(scene, outlines == 1, triangles[outlines]);
        }
    }

    // A window of its own with a renderer of its own, unpinned.
    Renderer* ownRenderer(float width, float height)
    {
        Renderer::pinTrianglePrice(0.0f);
        director()->purge();
        director()->setOpenGLView(GLViewImpl::createWithRect("engine test", Rect(0, 0, width, height)));
        return director()->getRenderer();
    }
};

TEST_F(OutlineTest, APictureHoldsEveryTexelThatShowsInsideItsOutline)
{
    Texture2D* disc = softDisc();
    const std::vector<Vec2>& outline = disc->getOutline();
    ASSERT_GE(outline.size(), 3u);
    EXPECT_LT(disc->getOutlineShare(), 0.6f) << "the clear margins are left out";
    // Inside: on the inner side of every edge (the corners go round one way).
    auto inside = [&](float u, float v) {
        float sign = 0.0f;
        for (size_t i = 0; i < outline.size(); ++i) {
            const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
            const float cross = (b.x - a.x) * (v - a.y) - (b.y - a.y) * (u - a.x);
            if (std::fabs(cross) < 1e-7f)
                continue;
            if (sign == 0.0f)
                sign = cross;
            else if ((cross > 0.0f) != (sign > 0.0f))
                return false;
        }
        return true;
    };
    // Linear sampling reads a texel from up to a texel away: every point
    // that close to a texel that shows lies inside.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = x + 0.5f - 28.0f, dy = y + 0.5f - 30.0f;
            if (std::sqrt(dx * dx + dy * dy) >= 20.0f)
                continue;
            for (float ox : {-0.99f, 0.0f, 0.99f})
                for (float oy : {-0.99f, 0.0f, 0.99f})
                    ASSERT_TRUE(inside((x + 0.5f + ox) / 64.0f, (y + 0.5f + oy) / 64.0f)) << x << ", " << y;
        }
    EXPECT_FALSE(inside(0.98f, 0.98f)) << "a clear corner is left out";

    // Nothing to leave out, or nothing that shows: no outline.
    EXPECT_TRUE(paintedTexture(64, 64, [](int, int) { return Color4B(10, 20, 30, 255); })->getOutline().empty());
    EXPECT_TRUE(paintedTexture(64, 64, [](int, int) { return Color4B(0, 0, 0, 0); })->getOutline().empty());
}

TEST_F(OutlineTest, AQuadDrawnAsItsOutlineLooksTheSameInFewerPixels)
{
    struct Case {
        const char* what;
        std::function<void(Sprite*)> set;
        bool outlined;
    };
    const Case cases[] = {
        {"upright, scaled", [](Sprite* s) { s->setScale(2.5f); }, true},
        {"turned and stretched",
         [](Sprite* s) {
             s->setRotation(33.0f);
             s->setScaleX(3.1f);
             s->setScaleY(1.7f);
         },
         true},
        {"flipped both ways",
         [](Sprite* s) {
             s->setScale(2.2f);
             s->setFlippedX(true);
             s->setFlippedY(true);
         },
         true},
        {"faded and tinted",
         [](Sprite* s) {
             s->setScale(2.0f);
             s->setOpacity(140);
             s->setColor(Color3B(255, 120, 60));
         },
         true},
        {"additive", [](Sprite* s) { s->setScale(2.0f); s->setBlendFunc(BlendFunc::ADDITIVE); }, true},
        {"straight alpha",
         [](Sprite* s) {
             s->setScale(2.0f);
             s->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
         },
         true},
        // An empty texel overwrites the pixel: drawn whole.
        {"blending off", [](Sprite* s) { s->setScale(2.0f); s->setBlendFunc(BlendFunc::DISABLE); }, false},
        // Part of the picture: drawn whole.
        {"part of the picture",
         [](Sprite* s) {
             s->setTextureRect(Rect(8, 8, 40, 40));
             s->setScale(2.0f);
         },
         false},
        // Too few pixels to be worth the triangles.
        {"small", [](Sprite* s) { s->setScale(0.4f); }, false},
    };
    Texture2D* disc = softDisc();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> frames[2];
        int triangles[2] = {0, 0};
        drawnBothWays(
            disc,
            [&](Sprite* sprite) {
                sprite->setPosition(201.3f, 148.6f);
                c.set(sprite);
            },
            frames, triangles);
        EXPECT_EQ(triangles[0], 4) << "the backdrop and the whole quad";
        if (c.outlined)
            EXPECT_GT(triangles[1], 4) << "drawn as its outline";
        else
            EXPECT_EQ(triangles[1], 4) << "drawn whole";
        EXPECT_LE(largestDifference(frames[0], frames[1]), 1) << "the same pixels";
    }
}

// A quad that reaches no pixel's centre fills nothing: off the window, or
// so small that it lies between centres, it is not sent, and the frame is
// the same as with every quad sent. Those that reach one are sent.
TEST_F(OutlineTest, AQuadThatReachesNoPixelCentreIsNotSent)
{
    struct Case {
        const char* what;
        Vec2 at;
        float scale, turned;
        bool sent;
    };
    // A 64-texel picture on a 400 x 300 window; pixel centres at n + 0.5.
    const Case cases[] = {
        {"off the left edge", Vec2(-33.0f, 150.0f), 1.0f, 0.0f, false},
        {"off the top", Vec2(200.0f, 333.0f), 1.0f, 0.0f, false},
        {"off a corner, turned", Vec2(-30.0f, -30.0f), 0.6f, 45.0f, false},
        {"between four centres", Vec2(100.0f, 100.0f), 0.004f, 0.0f, false},
        {"over the left edge", Vec2(-20.0f, 150.0f), 1.0f, 0.0f, true},
        {"over one centre", Vec2(100.5f, 100.5f), 0.004f, 0.0f, true},
    };
    // One picture with an outline (its quads go through the outline's
    // choice) and one without (drawn as they come).
    Texture2D* pictures[] = {softDisc(), paintedTexture(64, 64, [](int, int) { return Color4B(200, 90, 40, 255); })};
    for (Texture2D* picture : pictures)
        picture->retain(); // beyond the frames' autorelease pools
    for (Texture2D* picture : pictures) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (picture->getOutline().empty() ? ", no outline" : ", outlined"));
            std::vector<uint8_t> frames[2];
            int triangles[2] = {0, 0};
            drawnBothWays(
                picture,
                [&](Sprite* sprite) {
                    sprite->setPosition(c.at);
                    sprite->setScale(c.scale);
                    sprite->setRotation(c.turned);
                },
                frames, triangles);
            EXPECT_EQ(triangles[0], 4) << "switched off, every quad is sent";
            if (c.sent)
                EXPECT_GE(triangles[1], 4) << "sent";
            else
                EXPECT_EQ(triangles[1], 2) << "the backdrop alone";
            EXPECT_EQ(largestDifference(frames[0], frames[1]), 0) << "the same pixels";
        }
    }
    for (Texture2D* picture : pictures)
        picture->release();
}

TEST_F(OutlineTest, ParticlesAreDrawnAsTheirPicturesOutlineWithTheSamePixels)
{
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(6);
    ASSERT_NE(system, nullptr);
    system->setTexture(softDisc());
    system->setDuration(ParticleSystem::DURATION_INFINITY);
    system->setEmitterMode(ParticleSystem::Mode::GRAVITY);
    system->setLife(10.0f);
    system->setLifeVar(0.0f);
    system->setStartSize(90.0f);
    system->setStartSizeVar(0.0f);
    system->setEndSize(90.0f);
    system->setSpeed(0.0f);
    system->setPosVar(Vec2(120.0f, 80.0f));
    system->setStartColor(Color4F(1, 1, 1, 1));
    system->setEndColor(Color4F(1, 1, 1, 1));
    system->setEmissionRate(1000.0f);
    system->setPosition(200.0f, 150.0f);
    system->update(0.1f);
    ASSERT_EQ(system->getParticleCount(), 6);
    system->unscheduleUpdate();
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(40, 60, 90, 255)));
    scene->addChild(system);
    runScene(scene);

    // The same particles, drawn whole and as their outline.
    std::vector<uint8_t> frames[2];
    int triangles[2] = {0, 0};
    for (int outlines = 0; outlines < 2; ++outlines) {
        Renderer::setOutlinesAndCullingEnabled(outlines == 1);
        advance(1, 0.0f);
        triangles[outlines] = director()->getRenderer()->getDrawnTriangles();
        int w = 0, h = 0;
        EXPECT_TRUE(director()->readFrame(frames[outlines], w, h));
    }
    Renderer::setOutlinesAndCullingEnabled(true);
    EXPECT_EQ(triangles[0], 2 + 6 * 2);
    EXPECT_EQ(triangles[1], 2 + 6 * int(system->getTexture()->getOutline().size() - 2));
    EXPECT_LE(largestDifference(frames[0], frames[1]), 1);
}

// The topmost children of a cached layer can be drawn over its picture:
// they move without the picture being drawn again, still above it.
TEST_F(OutlineTest, ChildrenDrawnOverAPictureMoveWithoutDrawingItAgain)
{
    Scene* scene = Scene::create();
    CachedLayer* layer = cachedLayerWithBackdrop(0.5f, Color4B(0, 0, 200, 255));
    Sprite* below = Sprite::createWithTexture(paintedTexture(32, 32, [](int, int) { return Color4B(255, 0, 0, 255); }));
    below->setScale(3.0f);
    below->setPosition(200.0f, 150.0f);
    layer->addChild(below, 0);
    Sprite* over = Sprite::createWithTexture(paintedTexture(16, 16, [](int, int) { return Color4B(0, 255, 0, 255); }));
    over->setPosition(190.0f, 150.0f);
    layer->addChild(over, 1);
    layer->setDrawnOver(over);
    scene->addChild(layer);
    runScene(scene);
    advance(2);
    EXPECT_EQ(layer->getDrawnOverCount(), 1);
    const int redraws = layer->getRedrawCount();
    const unsigned shown = director()->getPresentedFrames();

    over->setPosition(213.0f, 157.0f);
    advance(1, 0.0f);
    EXPECT_EQ(layer->getRedrawCount(), redraws) << "the picture stays";
    EXPECT_EQ(director()->getPresentedFrames(), shown + 1) << "the move is shown";
    EXPECT_TRUE(colorNear(pixelAt(213.0f, 157.0f), Color4B(0, 255, 0, 255))) << "over the red below it";
    EXPECT_TRUE(colorNear(pixelAt(190.0f, 140.0f), Color4B(255, 0, 0, 255))) << "gone from where it was";
    std::vector<uint8_t> cached, straight;
    int w = 0, h = 0;
    ASSERT_TRUE(director()->readFrame(cached, w, h));
    CachedLayer::setCachingEnabled(false);
    ASSERT_TRUE(director()->readFrame(straight, w, h));
    CachedLayer::setCachingEnabled(true);
    EXPECT_GE(pictureSignalToNoise(cached, straight), 35.0) << "as drawn without the picture";

    // A child after it is drawn in the picture: it goes in too, and stays below that child.
    Sprite* top = Sprite::createWithTexture(paintedTexture(16, 16, [](int, int) { return Color4B(255, 255, 0, 255); }));
    top->setPosition(213.0f, 157.0f);
    layer->addChild(top, 2);
    advance(1, 0.0f);
    EXPECT_EQ(layer->getDrawnOverCount(), 0);
    EXPECT_TRUE(colorNear(pixelAt(213.0f, 157.0f), Color4B(255, 255, 0, 255), 40)) << "the later child on top";
    layer->removeChild(top);

    // The layer faded: its fade is the picture's, so the child goes back in it.
    layer->setOpacity(128);
    advance(1, 0.0f);
    EXPECT_EQ(layer->getDrawnOverCount(), 0);
    layer->setOpacity(255);
    advance(1, 0.0f);
    EXPECT_EQ(layer->getDrawnOverCount(), 1);

    // Taken out of the layer, it is let go of and no longer drawn.
    layer->removeChild(over);
    advance(1, 0.0f);
    EXPECT_EQ(layer->getDrawnOverCount(), 0);
    EXPECT_TRUE(colorNear(pixelAt(213.0f, 157.0f), Color4B(255, 0, 0, 255)));
}

// The outline is drawn where the pixels it leaves out cost more to fill
// than its extra triangles: on a renderer where triangles are dear, a
// mid-size sprite is drawn whole and only a large one as its outline.
TEST_F(OutlineTest, TheOutlineIsDrawnWhereThePixelsItLeavesOutCostMoreThanItsTriangles)
{
    Texture2D* disc = softDisc();
    const int extra = int(disc->getOutline().size()) - 4;
    ASSERT_GT(extra, 0) << "the outline adds triangles";
    struct Case {
        const char* what;
        float price, across; // pixels
        bool outlined;
    };
    const Case cases[] = {
        {"mid-size, cheap triangles", 64.0f, 48.0f, true},
        {"mid-size, dear triangles", 4096.0f, 48.0f, false},
        {"large, dear triangles", 4096.0f, 280.0f, true},
        {"large, dearer still", 65536.0f, 280.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Renderer::pinTrianglePrice(c.price);
        Scene* scene = Scene::create();
        Sprite* sprite = Sprite::createWithTexture(disc);
        sprite->setScale(c.across / 64.0f);
        sprite->setRotation(20.0f);
        sprite->setPosition(200.0f, 150.0f);
        scene->addChild(sprite);
        int triangles = 0;
        frameOf(scene, true, triangles);
        EXPECT_EQ(triangles, c.outlined ? 2 + extra : 2);
    }
}

// Unpinned, a renderer takes the price of its kind, read from what it says
// it is: SDL's name for it and, for OpenGL, the driver's own.
TEST_F(OutlineTest, TheKindOfRendererIsReadFromItsOwnDescription)
{
    using Kind = Renderer::Kind;
    const struct {
        const char* sdl;
        const char* gl;
        Kind kind;
    } cases[] = {
        {"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", Kind::SoftwareGL},
        {"opengles2", "softpipe", Kind::SoftwareGL},
        {"opengl", "Software Rasterizer", Kind::SoftwareGL},
        {"OpenGL", "LLVMPIPE (LLVM 11.0.1, 128 bits)", Kind::SoftwareGL},
        {"opengl", "zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits))", Kind::SoftwareGL},
        {"opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", Kind::Hardware},
        {"opengl", "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", Kind::Hardware},
        {"opengles2", "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0)", Kind::Hardware},
        {"software", nullptr, Kind::Software},
        {"direct3d11", nullptr, Kind::Hardware},
        {"opengl", nullptr, Kind::Hardware}, // nothing said: drawn as on a graphics card
        {nullptr, nullptr, Kind::Hardware},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sdl ? c.sdl : "(none)") + " / " + (c.gl ? c.gl : "(none)"));
        EXPECT_EQ(Renderer::kindOf(c.sdl, c.gl), c.kind);
    }
    // A processor's rasteriser prices a triangle near what it measured
    // (307-616 pixels on an idle machine); a graphics card's fill is cheap
    // against the vertices the processor writes.
    EXPECT_GE(Renderer::trianglePriceOf(Kind::SoftwareGL), 307.0f);
    EXPECT_LE(Renderer::trianglePriceOf(Kind::SoftwareGL), 616.0f);
    EXPECT_GT(Renderer::trianglePriceOf(Kind::Hardware), Renderer::trianglePriceOf(Kind::SoftwareGL));
}

// The same renderer draws the same way whatever else the process and the
// machine are doing: the price is not taken from a timing, so fresh
// renderers beside busy threads (the game starts its image decoders at the
// splash) and on their own, and in a window of any size, price a triangle
// alike and outline the same sprites.
TEST_F(OutlineTest, ARendererOfOneKindChoosesTheSameOutlinesWhateverTheLoad)
{
    // The picture is made for each renderer: its texture is that renderer's.
    auto sceneOfSprites = [&] {
        Texture2D* disc = softDisc();
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(40, 60, 90, 255)));
        for (int i = 0; i < 12; ++i) {
            Sprite* sprite = Sprite::createWithTexture(disc);
            sprite->setScale(0.35f + 0.3f * float(i));
            sprite->setRotation(17.0f * float(i));
            sprite->setPosition(40.0f + 30.0f * float(i), 90.0f + 25.0f * float(i % 4));
            scene->addChild(sprite);
        }
        return scene;
    };
    struct Reading {
        float price = 0.0f;
        Renderer::Kind kind = Renderer::Kind::Hardware;
        std::string description;
        int triangles = 0;
    };
    auto read = [&](float width, float height) {
        Reading r;
        Renderer* renderer = ownRenderer(width, height);
        EXPECT_NE(renderer, nullptr);
        if (!renderer)
            return r;
        r.price = renderer->getTrianglePrice();
        r.kind = renderer->getKind();
        r.description = renderer->getDescription();
        frameOf(sceneOfSprites(), true, r.triangles);
        return r;
    };

    const Reading idle = read(400, 300);
    EXPECT_FALSE(idle.description.empty());
    if (idle.description.rfind("opengl", 0) == 0) {
        EXPECT_NE(idle.description.find(": "), std::string::npos) << idle.description << ": the driver says what it is";
    }
    EXPECT_EQ(idle.price, Renderer::trianglePriceOf(idle.kind));
    EXPECT_GT(idle.triangles, 2 + 12 * 2) << "some sprites are outlined";

    std::atomic<bool> stop{false};
    std::vector<std::thread> busy;
    for (int i = 0; i < 4; ++i)
        busy.emplace_back([&stop] {
            volatile double x = 1.0;
            while (!stop.load(std::memory_order_relaxed))
                x = x * 1.0000001 + 1e-9;
        });
    const Reading loaded = read(400, 300);
    const Reading small = read(40, 30);
    stop = true;
    for (std::thread& t : busy)
        t.join();
    for (const Reading* r : {&loaded, &small}) {
        EXPECT_EQ(r->description, idle.description);
        EXPECT_EQ(r->kind, idle.kind);
        EXPECT_EQ(r->price, idle.price);
    }
    EXPECT_EQ(loaded.triangles, idle.triangles) << "the same sprites outlined";

    // Pinned, the pinned price holds; unpinned again, the kind's.
    Renderer* renderer = director()->getRenderer();
    Renderer::pinTrianglePrice(1000.0f);
    EXPECT_EQ(renderer->getTrianglePrice(), 1000.0f);
    Renderer::pinTrianglePrice(0.0f);
    EXPECT_EQ(renderer->getTrianglePrice(), idle.price);
}

// The driver is readied once pictures were drawn into the window, at the
// start of the next frame, whatever price a triangle has (nothing is
// chosen from it); asking what drawing in pieces would pay draws nothing
// and readies nothing.
TEST_F(OutlineTest, TheDriverIsReadiedOncePicturesAreDrawnWhateverATrianglesPrice)
{
    for (const float price : {0.0f, kPrice}) {
        SCOPED_TRACE(price > 0.0f ? "price pinned" : "the kind's own price");
        Renderer* renderer = ownRenderer(400, 300);
        ASSERT_NE(renderer, nullptr);
        Renderer::pinTrianglePrice(price);
        const uint64_t mark = renderer->getDrawMark();
        EXPECT_TRUE(renderer->arePiecesWorthIt(1e6f, 8));
        EXPECT_FALSE(renderer->arePiecesWorthIt(0.0f, 8));
        renderer->beginFrame();
        EXPECT_FALSE(renderer->hasReadiedDriver()) << "a question readies nothing";
        EXPECT_EQ(renderer->getDrawMark(), mark) << "a question draws nothing";

        Scene* scene = Scene::create();
        Sprite* sprite = Sprite::createWithTexture(softDisc());
        sprite->setPosition(200.0f, 150.0f);
        scene->addChild(sprite);
        runScene(scene);
        advance(2);
        EXPECT_TRUE(renderer->hasReadiedDriver());
    }
}
