// The run's background is drawn at a fraction of the window's size and
// shown scaled up. A frame of a shipped arena of each look, drawn that way,
// must look the same as the same frame drawn at full resolution, after a
// jump of the camera and after two seconds of it gliding; and the smaller
// picture is drawn again only when the camera moved what it holds (the
// particle layers on top are drawn over it).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "Layer.h"
#include "gameplay/GameWorldLayer.h"
#include "resources/Levels.h"
#include "world/ArenaLoader.h"

namespace {

class BackgroundPictureTest : public GameplayFixture {
protected:
    cocos2d::Size windowSize() const override { return cocos2d::Size(1280, 720); }

    void TearDown() override
    {
        cocos2d::CachedLayer::setCachingEnabled(true);
        GameplayFixture::TearDown();
    }

    // A run of the shipped arena `file`, in play.
    TessivarScene* startShipped(const std::string& file)
    {
        std::srand(20261212);
        static std::vector<std::unique_ptr<Level>> levels;
        levels.push_back(std::make_unique<Level>(file, "Arena", Gfx("thumb.webp"), 0, 0, 0, 0));
        Arena* arena = ArenaLoader::load(levels.back().get());
        EXPECT_FALSE(arena->failed()) << arena->getFailureReason();
        TessivarScene* scene = startRun(arena);
        EXPECT_GE(runUntilState(scene, GameState::PLAYING), 0);
        advance(30);
        return scene;
    }

    // `check` on a run of a shipped arena of each look, with its background.
    void forEachLook(const std::function<void(const char*, TessivarScene*, cocos2d::CachedLayer*)>& check)
    {
        for (const char* file : {"survival_heart.bin", "survival_repulsive.bin"}) {
            SCOPED_TRACE(file);
            TessivarScene* scene = startShipped(file);
            auto* root = dynamic_cast<cocos2d::CachedLayer*>(scene->getBackgroundRoot());
            ASSERT_NE(root, nullptr);
            check(file, scene, root);
            runScene(cocos2d::Scene::create());
        }
    }

    // How close the frame drawn now is to the same frame at full resolution.
    double closeness()
    {
        const std::vector<uint8_t> cached = frame(true);
        return pictureSignalToNoise(cached, frame(false));
    }

    std::vector<uint8_t> frame(bool cached)
    {
        cocos2d::CachedLayer::setCachingEnabled(cached);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(director()->readFrame(rgba, w, h));
        EXPECT_EQ(w, 1280);
        EXPECT_EQ(h, 720);
        return rgba;
    }
};

TEST_F(BackgroundPictureTest, ARunFrameOfEachLookMatchesTheFullResolutionPicture)
{
    forEachLook([this](const char* file, TessivarScene* scene, cocos2d::CachedLayer* root) {
        // The particle layers above every tiled one (three in the pink
        // look, the last one in the green) are drawn over the picture.
        frame(true);
        EXPECT_EQ(root->getDrawnOverCount(), std::string(file) == "survival_heart.bin" ? 3 : 1);

        // Off the centre and zoomed a little, where every layer shows its parallax.
        scene->getWorldLayer()->setViewPositionAndZoom(13.3f, -7.1f, 0.83f);
        const double psnr = closeness();
        std::printf("%s: %.1f dB\n", file, psnr);
        EXPECT_GE(psnr, 35.0);
    });
}

// 120 frames of a camera gliding and zooming slowly, each frame moving the
// nearest layers by less than half a picture pixel: the picture is drawn
// again only now and then, and whatever it kept between must not drift
// from where the layers belong.
TEST_F(BackgroundPictureTest, AfterTwoSecondsOfAMovingCameraEachLookMatchesTheFullResolutionPicture)
{
    forEachLook([this](const char* file, TessivarScene* scene, cocos2d::CachedLayer* root) {
        GameWorldLayer* world = scene->getWorldLayer();
        const float perUnit = 720.0f / world->getViewSize().height;
        const float halfPixel = 0.5f / root->getFraction();
        const int before = root->getRedrawCount();
        // Frames drawn without updates, so the camera stays where it is put.
        for (int i = 1; i <= 120; ++i) {
            world->setViewPositionAndZoom(i * 0.3f * halfPixel / perUnit, -i * 0.4f * halfPixel / perUnit,
                                          1.0f - 0.0004f * float(i));
            frame(true);
        }
        const int redraws = root->getRedrawCount() - before;
        EXPECT_GT(redraws, 0);
        const double psnr = closeness();
        std::printf("%s after 120 frames of a moving camera: %.1f dB, picture drawn %d times\n", file, psnr, redraws);
        EXPECT_GE(psnr, 35.0);
    });
}

TEST_F(BackgroundPictureTest, ThePictureIsDrawnAgainOnlyWhenTheCameraMovedIt)
{
    TessivarScene* scene = startShipped("survival_heart.bin");
    auto* root = dynamic_cast<cocos2d::CachedLayer*>(scene->getBackgroundRoot());
    ASSERT_NE(root, nullptr);
    GameWorldLayer* world = scene->getWorldLayer();
    const float perUnit = 720.0f / world->getViewSize().height; // points per world unit at zoom 1
    const float halfPixel = 0.5f / root->getFraction();        // half a picture pixel, in points

    struct Case {
        const char* what;
        float dx, dy, zoom;
        bool redrawn;
    };
    // The particle layers above every tiled one are drawn over the
    // picture; the nearest layer in it is tiled and moves at a quarter of
    // the camera's speed.
    EXPECT_EQ(root->getDrawnOverCount(), 3);
    const float nearest = 0.25f;
    const Case cases[] = {
        {"standing still", 0.0f, 0.0f, 1.0f, false},
        {"a move under half a picture pixel", 0.4f * halfPixel / perUnit / nearest, 0.0f, 1.0f, false},
        {"a move that slides only the particles drawn over it", 1.5f * halfPixel / perUnit, 0.0f, 1.0f, false},
        {"a move that slides the nearest layer by a picture pixel", 2.0f * halfPixel / perUnit / nearest, 0.0f, 1.0f,
         true},
        {"a vertical one", 0.0f, -2.0f * halfPixel / perUnit / nearest, 1.0f, true},
        {"a zoom that shifts only the particles' edge by a pixel", 0.0f, 0.0f, 1.003f, false},
        // The nearest tiled layer zooms as the camera's zoom to the power 0.4.
        {"a zoom that shifts the nearest layer's edge by a picture pixel", 0.0f, 0.0f, 1.025f, true},
    };
    // Frames are drawn without updates between them, so the camera stays
    // where it is put.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world->setViewPositionAndZoom(0.0f, 0.0f, 1.0f);
        frame(true);
        const int before = root->getRedrawCount();
        world->setViewPositionAndZoom(c.dx, c.dy, c.zoom);
        frame(true);
        EXPECT_EQ(root->getRedrawCount() - before, c.redrawn ? 1 : 0);
    }
}

} // namespace
