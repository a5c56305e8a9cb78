// How frames are put together: sampling chosen per texture, draws of
// several textures grouped without changing what lies on top, and the
// cross-fade blending both scenes while frames go straight to the window.

#include "EngineFixture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "Layer.h"
#include "Renderer.h"
#include "Sprite.h"
#include "Texture2D.h"
#include "Transition.h"

using namespace cocos2d;

namespace {

// Black and white texels in turn, opaque.
Texture2D* checkerboard()
{
    return paintedTexture(4, 4, [](int x, int y) {
        uint8_t v = (x + y) % 2 ? 255 : 0;
        return Color4B(v, v, v, 255);
    });
}

Texture2D* solid(Color4B c)
{
    return paintedTexture(16, 16, [c](int, int) { return c; });
}

bool sampledNearest(Texture2D* texture)
{
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(texture->getSDLTexture(), &mode);
    return mode == SDL_ScaleModeNearest;
}

Sprite* addSprite(Scene* scene, Texture2D* texture, float x, float y, float scale = 1.0f)
{
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(x, y);
    sprite->setScale(scale);
    scene->addChild(sprite);
    return sprite;
}

} // namespace

class FrameDrawingTest : public EngineFixture {
protected:
    // Grey levels of the pixels along a row from x0 to x1 (world points).
    std::vector<int> row(float x0, float x1, float y)
    {
        std::vector<int> out;
        for (float x = x0; x < x1; x += 1.0f)
            out.push_back(pixelAt(x, y).r);
        return out;
    }
};

TEST_F(FrameDrawingTest, TexelForTexelSpritesStayExactAndScaledOnesSmooth)
{
    Texture2D* board = checkerboard();
    Scene* scene = Scene::create();
    // Corners on whole pixels: 18..22 across.
    addSprite(scene, board, 20, 20);
    runScene(scene);
    EXPECT_TRUE(sampledNearest(board));
    EXPECT_EQ(row(18, 22, 19.5f), (std::vector<int>{0, 255, 0, 255}));

    // The same texture scaled up in the same frame: sampled smoothly there,
    // while the 1:1 copy keeps its exact texels.
    addSprite(scene, board, 80, 60, 8.0f);
    advance(1);
    EXPECT_FALSE(sampledNearest(board));
    EXPECT_EQ(row(18, 22, 19.5f), (std::vector<int>{0, 255, 0, 255}));
    int between = 0;
    for (int v : row(64, 96, 59.5f))
        between += v > 40 && v < 215;
    EXPECT_GT(between, 8) << "a scaled checkerboard blends neighbouring texels";
    EXPECT_EQ(director()->getRenderer()->getDrawCalls(), 1) << "both copies in one batch";
}

TEST_F(FrameDrawingTest, SpritesBetweenPixelsAndTexturesWithTheirOwnFilteringAreSampledLinearly)
{
    struct Case {
        const char* name;
        float x;
        bool ownParameters;
    } cases[] = {
        {"half a pixel off", 20.5f, false},
        {"filtering set by the game", 20.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Texture2D* board = checkerboard();
        if (c.ownParameters)
            board->setAntiAliasTexParameters();
        Scene* scene = Scene::create();
        addSprite(scene, board, c.x, 20);
        runScene(scene);
        EXPECT_FALSE(sampledNearest(board));
    }
}

TEST_F(FrameDrawingTest, DrawsOfOneTextureGroupWhileWhatLiesOnTopStaysOnTop)
{
    const Color4B red(255, 0, 0, 255), blue(0, 0, 255, 255);
    Texture2D* a = solid(red);
    Texture2D* b = solid(blue);
    struct Case {
        const char* name;
        float secondRedX;
        int drawCalls;
    } cases[] = {
        // Red, blue over it, red elsewhere: the two reds share a batch.
        {"apart", 120, 2},
        // The second red lies over the blue: it has to come after it.
        {"overlapping", 44, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* scene = Scene::create();
        addSprite(scene, a, 30, 60);
        addSprite(scene, b, 38, 60);
        addSprite(scene, a, c.secondRedX, 60);
        runScene(scene);
        EXPECT_EQ(director()->getRenderer()->getDrawCalls(), c.drawCalls);
        EXPECT_TRUE(colorNear(pixelAt(24, 60), red));
        EXPECT_TRUE(colorNear(pixelAt(40, 60), c.secondRedX < 60 ? red : blue));
        EXPECT_TRUE(colorNear(pixelAt(c.secondRedX + 6, 60), red));
    }
}

TEST_F(FrameDrawingTest, CrossFadeBlendsBothScenesOnTheWindow)
{
    Scene* first = Scene::create();
    first->addChild(LayerColor::create(Color4B(200, 0, 0, 255)));
    runScene(first);
    Scene* second = Scene::create();
    second->addChild(LayerColor::create(Color4B(0, 0, 200, 255)));
    director()->replaceScene(TransitionCrossFade::create(1.0f, second));
    advance(1, 0.0f);
    advance(1, 0.5f);
    EXPECT_TRUE(colorNear(pixelAt(80, 60), Color4B(100, 0, 100, 255), 4));

    // The window shows the same frame: read its own pixels.
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(director()->getRenderer()->readPixels(rgba, w, h));
    ASSERT_EQ(w, 160);
    const uint8_t* p = &rgba[(size_t(60) * w + 80) * 4];
    EXPECT_TRUE(colorNear(Color4B(p[0], p[1], p[2], 255), Color4B(100, 0, 100, 255), 4));

    advance(1, 0.6f);
    advance(1, 0.0f);
    EXPECT_EQ(director()->getRunningScene(), second);
    EXPECT_TRUE(colorNear(pixelAt(80, 60), Color4B(0, 0, 200, 255)));
}

TEST_F(FrameDrawingTest, AZoomedWindowShowsTheSceneScaledToItsPixels)
{
    GLView* zoomed = GLViewImpl::createWithRect("zoomed", Rect(0, 0, 160, 120), 2.0f);
    ASSERT_NE(zoomed, nullptr);
    director()->setOpenGLView(zoomed);
    const Color4B red(255, 0, 0, 255);
    Scene* scene = Scene::create();
    addSprite(scene, solid(red), 40, 30); // 32..48 across, 22..38 up
    runScene(scene);
    // Read back in points, as on any window.
    EXPECT_TRUE(colorNear(pixelAt(40, 30), red));
    EXPECT_TRUE(colorNear(pixelAt(50, 30), Color4B(0, 0, 0, 255)));

    // The window's own pixels: twice as many each way.
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(director()->getRenderer()->readPixels(rgba, w, h));
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 240);
    auto windowPixel = [&](int x, int yUp) {
        const uint8_t* p = &rgba[(size_t(h - 1 - yUp) * w + x) * 4];
        return Color4B(p[0], p[1], p[2], 255);
    };
    EXPECT_TRUE(colorNear(windowPixel(66, 46), red));
    EXPECT_TRUE(colorNear(windowPixel(94, 74), red));
    EXPECT_TRUE(colorNear(windowPixel(100, 60), Color4B(0, 0, 0, 255)));

    // A plain window again for the tests that follow.
    director()->purge();
    director()->setOpenGLView(GLViewImpl::createWithRect("engine test", Rect(0, 0, 160, 120)));
}

TEST_F(FrameDrawingTest, ASamplingChangeMidFrameLeavesOtherImagesDrawnWithTheirOwnTexture)
{
    const Color4B red(255, 0, 0, 255);
    Texture2D* board = checkerboard();
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 80, 255)), -2);
    Sprite* turning = addSprite(scene, board, 120, 60);
    Sprite* plain = addSprite(scene, solid(red), 40, 60);
    // The checkerboard first, upright (nearest), the red image last.
    runScene(scene);
    advance(1);
    ASSERT_TRUE(sampledNearest(board));

    // Now the red image draws first and the checkerboard turns: its
    // sampling changes while the red image's draw is waiting.
    plain->setLocalZOrder(-1);
    turning->setRotation(30.0f);
    advance(1);
    EXPECT_FALSE(sampledNearest(board));
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(director()->getRenderer()->readPixels(rgba, w, h)); // the window, as shown
    const uint8_t* p = &rgba[(size_t(h - 1 - 60) * w + 40) * 4];
    EXPECT_TRUE(colorNear(Color4B(p[0], p[1], p[2], 255), red));
}

// A frame that draws as the one shown is not shown again; one where
// anything moved by half a point from where the frame shown has it, changed
// colour or picture, or a texture came, is.
TEST_F(FrameDrawingTest, OnlyFramesThatDrawDifferentlyAreShown)
{
    Scene* scene = Scene::create();
    // Between pixels, so its sampling stays smooth whatever small move follows.
    Sprite* sprite = addSprite(scene, solid(Color4B(255, 0, 0, 255)), 40.3f, 30.3f);
    runScene(scene);
    advance(1, 0.0f);
    auto shown = [this](const std::function<void()>& change) {
        const unsigned before = director()->getPresentedFrames();
        change();
        advance(1, 0.0f);
        return director()->getPresentedFrames() - before;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        unsigned frames;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, 0u},
        {"a tenth of a point", [sprite] { sprite->setPosition(40.4f, 30.3f); }, 0u},
        {"a whole point", [sprite] { sprite->setPosition(41.4f, 30.3f); }, 1u},
        // Measured from the frame shown, not by where a point's halves fall.
        {"across a half point, less than half a point from the frame shown",
         [sprite] { sprite->setPosition(41.8f, 30.3f); }, 0u},
        {"past half a point from the frame shown, bit by bit", [sprite] { sprite->setPosition(42.0f, 30.3f); }, 1u},
        {"a turn", [sprite] { sprite->setRotation(30.0f); }, 1u},
        {"a colour", [sprite] { sprite->setColor(Color3B(0, 255, 0)); }, 1u},
        {"an opacity", [sprite] { sprite->setOpacity(100); }, 1u},
        {"another picture", [sprite] { sprite->setTexture(solid(Color4B(0, 0, 255, 255))); }, 1u},
        {"hidden", [sprite] { sprite->setVisible(false); }, 1u},
        {"the window uncovered", [this] { director()->presentNextFrame(); }, 1u},
        {"still again", [] {}, 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shown(c.change), c.frames);
    }
    // Updates run all the same, shown or not.
    int updates = 0;
    scene->schedule([&updates](float) { ++updates; }, "count");
    advance(3);
    EXPECT_EQ(updates, 3);
}

// In a window drawn at twice its points (a maximised window), half a
// pixel is a quarter of a point: a move of a third of a point is shown,
// one of a fifth from the frame shown is not.
TEST_F(FrameDrawingTest, AtAHigherRenderScaleHalfAPixelIsWhatCounts)
{
    GLView* zoomed = GLViewImpl::createWithRect("zoomed", Rect(0, 0, 160, 120), 2.0f);
    ASSERT_NE(zoomed, nullptr);
    director()->setOpenGLView(zoomed);
    Scene* scene = Scene::create();
    Sprite* sprite = addSprite(scene, solid(Color4B(255, 0, 0, 255)), 40.3f, 30.3f);
    runScene(scene);
    advance(1, 0.0f);
    struct Case {
        float x;
        unsigned frames;
    };
    const Case cases[] = {{40.3f, 0u}, {40.5f, 0u}, {40.63f, 1u}, {40.83f, 0u}, {41.0f, 1u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        const unsigned before = director()->getPresentedFrames();
        sprite->setPosition(c.x, 30.3f);
        advance(1, 0.0f);
        EXPECT_EQ(director()->getPresentedFrames() - before, c.frames);
    }
    director()->purge();
    director()->setOpenGLView(GLViewImpl::createWithRect("engine test", Rect(0, 0, 160, 120)));
}

// A large picture that is mostly see-through (a ring) is drawn as the parts
// that show something, with the same pixels as the whole quad.
class LargeFrameDrawingTest : public FrameDrawingTest {
protected:
    Size windowSize() const override { return Size(400, 300); }
};

TEST_F(LargeFrameDrawingTest, ALargeRingIsDrawnAsItsVisiblePartsWithTheSamePixels)
{
    // Symmetric left to right: flipped, each is the same picture drawn
    // whole. A thin ring, stretched and turned, and a full-screen vignette
    // with a clear middle whose alpha fades in towards its edges.
    struct Case {
        const char* name;
        int width, height;
        std::function<Color4B(int, int)> paint;
        float shownShare;   // of the rectangle, its parts at most
        float windowScale;  // drawn at this share of the window
    };
    const Case cases[] = {
        {"ring", 256, 256,
         [](int x, int y) {
             const float dx = x + 0.5f - 128.0f, dy = y + 0.5f - 128.0f;
             const float r = std::sqrt(dx * dx + dy * dy);
             const uint8_t a = r > 100.0f && r < 112.0f ? 200 : 0;
             return Color4B(255, uint8_t(std::min(x, 255 - x)), uint8_t(y), a);
         },
         // The ring takes 12 % of the rectangle: a 16 x 16 grid of cells
         // took 33 %, upright runs of each band 24 %, leaning ones take 17 %.
         0.20f, 0.0f},
        {"vignette", 512, 288,
         [](int x, int y) {
             const float dx = (x + 0.5f - 256.0f) / 256.0f, dy = (y + 0.5f - 144.0f) / 144.0f;
             const float r = std::sqrt(dx * dx + dy * dy);
             const float a = std::clamp((r - 0.79f) / 0.45f, 0.0f, 1.0f) * 230.0f;
             return Color4B(uint8_t(a), 0, 0, uint8_t(a));
         },
         // What shows takes 51 % of the rectangle: a grid of cells took 63 %,
         // upright runs 56 %, leaning ones take 53 %.
         0.54f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Texture2D* picture = paintedTexture(c.width, c.height, c.paint);
        ASSERT_FALSE(picture->getShownParts().empty()) << "the middle is clear";
        // The parts follow the picture's own texels (and one around them),
        // not the edges of a coarse grid.
        EXPECT_LT(picture->getCoverageShare(), c.shownShare);
        double partsArea = 0.0;
        for (const Texture2D::ShownPart& part : picture->getShownParts()) {
            EXPECT_TRUE(part.y0 >= 0.0f && part.y0 < part.y1 && part.y1 <= float(c.height));
            EXPECT_TRUE(part.left0 >= 0.0f && part.left0 <= part.right0 && part.right0 <= float(c.width));
            EXPECT_TRUE(part.left1 >= 0.0f && part.left1 <= part.right1 && part.right1 <= float(c.width));
            partsArea += 0.5 * double(part.right0 - part.left0 + part.right1 - part.left1) * double(part.y1 - part.y0);
        }
        EXPECT_NEAR(partsArea / (double(c.width) * c.height), picture->getCoverageShare(), 1e-6);
        // In pieces; flipped, with the parts switched off as well, whole; as
        // it is, with the parts switched off (as outlines are), whole; and
        // where a triangle costs more than the pixels the parts leave out,
        // whole.
        struct Way {
            bool flipped, parts;
            float price;
        };
        const Way ways[] = {{false, true, 256.0f}, {true, false, 256.0f}, {false, false, 256.0f}, {false, true, 1e7f}};
        std::vector<uint8_t> pictures[4];
        for (int way = 0; way < 4; ++way) {
            Renderer::pinTrianglePrice(ways[way].price);
            Scene* scene = Scene::create();
            scene->addChild(LayerColor::create(Color4B(0, 0, 80, 255)));
            Sprite* sprite = addSprite(scene, picture, 200.0f, 150.0f);
            if (c.windowScale > 0.0f) {
                sprite->setScaleX(400.0f * c.windowScale / float(c.width));
                sprite->setScaleY(300.0f * c.windowScale / float(c.height));
            } else {
                // Stretched and turned: the parts lean across the pixels.
                sprite->setScaleX(1.3f);
                sprite->setScaleY(1.1f);
                sprite->setRotation(30.0f);
            }
            sprite->setFlippedX(ways[way].flipped);
            Renderer::setOutlinesAndCullingEnabled(ways[way].parts);
            runScene(scene);
            const int triangles = director()->getRenderer()->getDrawnTriangles();
            if (ways[way].parts && ways[way].price < 1e6f)
                EXPECT_GT(triangles, 4) << "drawn in pieces";
            else
                EXPECT_EQ(triangles, 4) << "drawn whole, way " << way;
            int w = 0, h = 0;
            const bool read = director()->readFrame(pictures[way], w, h);
            Renderer::setOutlinesAndCullingEnabled(true);
            Renderer::pinTrianglePrice(0.0f);
            ASSERT_TRUE(read);
        }
        for (int way = 1; way < 4; ++way)
            EXPECT_GE(pictureSignalToNoise(pictures[0], pictures[way]), 50.0) << "way " << way;
    }
}

// A large picture of many thin stripes would be hundreds of parts: it is
// drawn as one quad (or its outline).
TEST_F(LargeFrameDrawingTest, APictureOfThinStripesIsDrawnWhole)
{
    // Stripes over all but the right eighth, shifted from one band of rows
    // to the next (so no two bands' parts join); the right eighth clear.
    Texture2D* stripes = paintedTexture(512, 512, [](int x, int y) {
        const bool shows = x < 448 && (x + 5 * (y / 32)) % 16 == 0;
        return shows ? Color4B(255, 255, 255, 255) : Color4B(0, 0, 0, 0);
    });
    EXPECT_TRUE(stripes->getShownParts().empty()) << stripes->getShownParts().size() << " parts";
    Renderer::pinTrianglePrice(1.0f); // any piece would pay
    Scene* scene = Scene::create();
    Sprite* sprite = addSprite(scene, stripes, 200.0f, 150.0f);
    sprite->setScale(0.8f);
    runScene(scene);
    EXPECT_LE(director()->getRenderer()->getDrawnTriangles(), 6) << "drawn whole, or as its outline";
    Renderer::pinTrianglePrice(0.0f);
}

// A still node drawn right above a cached layer goes into the layer's
// picture: drawn there once, not again where it stands, looking as it does
// drawn in place; the picture follows it when it moves or hides, and given
// back it is drawn where it stands again.
TEST_F(FrameDrawingTest, AStillGuestIsDrawnOnceIntoTheCachedPicture)
{
    Scene* scene = Scene::create();
    auto* layer = cachedLayerWithBackdrop(0.5f, Color4B(0, 0, 200, 255));
    scene->addChild(layer, 0);
    // Half see-through: drawn twice, it would show redder than drawn once.
    Sprite* guest = addSprite(scene, solid(Color4B(128, 0, 0, 128)), 80.0f, 60.0f, 4.0f);
    guest->setLocalZOrder(1);
    runScene(scene);
    const Color4B inPlace = pixelAt(80, 60);
    EXPECT_GT(inPlace.r, 50);

    layer->setGuest(guest);
    EXPECT_TRUE(guest->isDrawnElsewhere());
    advance(1);
    const Color4B cached = pixelAt(80, 60);
    EXPECT_NEAR(cached.r, inPlace.r, 2);
    EXPECT_NEAR(cached.b, inPlace.b, 2);
    std::vector<uint8_t> fromPicture, full;
    int w = 0, h = 0;
    ASSERT_TRUE(director()->readFrame(fromPicture, w, h));
    CachedLayer::setCachingEnabled(false);
    ASSERT_TRUE(director()->readFrame(full, w, h));
    CachedLayer::setCachingEnabled(true);
    EXPECT_GE(pictureSignalToNoise(fromPicture, full), 35.0);
    EXPECT_NEAR(full[(size_t(h - 1 - 60) * w + 80) * 4], inPlace.r, 1) << "drawn once at full resolution too";

    // Still: the picture stays; moved or hidden: drawn again, and shown so.
    int redraws = layer->getRedrawCount();
    advance(2);
    EXPECT_EQ(layer->getRedrawCount(), redraws);
    guest->setPosition(40.0f, 60.0f);
    advance(1);
    EXPECT_EQ(layer->getRedrawCount(), redraws + 1);
    EXPECT_NEAR(pixelAt(40, 60).r, inPlace.r, 2);
    EXPECT_EQ(pixelAt(80, 60).r, 0);
    guest->setVisible(false);
    advance(1);
    EXPECT_EQ(layer->getRedrawCount(), redraws + 2);
    EXPECT_EQ(pixelAt(40, 60).r, 0);

    // Given back, it is drawn where it stands.
    guest->setVisible(true);
    layer->setGuest(nullptr);
    EXPECT_FALSE(guest->isDrawnElsewhere());
    advance(1);
    EXPECT_EQ(pixelAt(40, 60).r, inPlace.r);
}
