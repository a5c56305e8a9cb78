// The menus' drifting background is drawn at a fraction of the window's
// size and shown scaled up: a frame of the main menu drawn that way looks
// the same as the frame drawn at full resolution, and the picture is drawn
// again only when the drift moved it.

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "Layer.h"
#include "menu/BioMenu.h"
#include "menu/BioMenuButton.h"
#include "ScreensFixture.h"

namespace {

class MenuPictureTest : public ScreensFixture {
protected:
    cocos2d::Size windowSize() const override { return cocos2d::Size(1280, 720); }

    void TearDown() override
    {
        cocos2d::CachedLayer::setCachingEnabled(true);
        ScreensFixture::TearDown();
    }

    std::vector<uint8_t> frame(bool cached)
    {
        cocos2d::CachedLayer::setCachingEnabled(cached);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(director()->readFrame(rgba, w, h));
        cocos2d::CachedLayer::setCachingEnabled(true);
        return rgba;
    }

    static cocos2d::CachedLayer* backgroundOf(cocos2d::Scene* scene)
    {
        for (cocos2d::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<cocos2d::CachedLayer*>(child))
                return layer;
        return nullptr;
    }
};

TEST_F(MenuPictureTest, TheMainMenuMatchesTheFullResolutionPicture)
{
    DesktopMainMenuScene* scene = runMainMenu();
    cocos2d::CachedLayer* background = backgroundOf(scene);
    ASSERT_NE(background, nullptr);
    advance(90); // the drift has moved the patterns
    const double psnr = pictureSignalToNoise(frame(true), frame(false));
    std::printf("main menu: %.1f dB\n", psnr);
    EXPECT_GE(psnr, 35.0);

    // Two more seconds of drift, every frame drawn: the picture, drawn
    // again only now and then, still shows each pattern where it belongs.
    advance(120);
    const double drifted = pictureSignalToNoise(frame(true), frame(false));
    std::printf("main menu after 120 frames of drift: %.1f dB\n", drifted);
    EXPECT_GE(drifted, 35.0);

    // Idle, the slow drift moves the patterns by a pixel only every few frames.
    const int before = background->getRedrawCount();
    advance(60);
    const int redraws = background->getRedrawCount() - before;
    EXPECT_GT(redraws, 0);
    EXPECT_LT(redraws, 60);
}

// At rest, the rings of the page at the bottom stand still: they are drawn
// into the background's picture with the patterns (still looking as drawn
// at full resolution). While a page zooms they are drawn where they stand,
// moving with it, and at rest again they go back into the picture.
TEST_F(MenuPictureTest, TheRingsAtRestAreDrawnWithThePatternsAndMoveWithAZoom)
{
    DesktopMainMenuScene* scene = runMainMenu();
    cocos2d::CachedLayer* background = backgroundOf(scene);
    ASSERT_NE(background, nullptr);
    advance(90);
    ASSERT_EQ(scene->getStateId(), BioMenuStateId::Idle);
    ASSERT_NE(scene->mainMenu->node, nullptr);
    cocos2d::Node* rings = scene->mainMenu->node->getChildByTag(menu_layer::backgroundTag);
    ASSERT_NE(rings, nullptr);
    EXPECT_EQ(background->getGuest(), rings);
    EXPECT_TRUE(rings->isDrawnElsewhere());

    scene->showMenu(scene->settingsMenu, scene->settingsOpener, true, BioInputSource::None);
    advance(3);
    ASSERT_NE(scene->getStateId(), BioMenuStateId::Idle);
    EXPECT_EQ(background->getGuest(), nullptr);
    EXPECT_FALSE(rings->isDrawnElsewhere());
    const double zooming = pictureSignalToNoise(frame(true), frame(false));
    std::printf("zooming into the settings: %.1f dB\n", zooming);
    EXPECT_GE(zooming, 35.0);

    advance(120);
    ASSERT_EQ(scene->getStateId(), BioMenuStateId::Idle);
    EXPECT_EQ(background->getGuest(), rings) << "the main menu is still at the bottom";
    const double settings = pictureSignalToNoise(frame(true), frame(false));
    std::printf("settings at rest: %.1f dB\n", settings);
    EXPECT_GE(settings, 35.0);
}

} // namespace
