// The base of every menu screen: its background, its toasts and its
// plasma counter.

#include "ScreensFixture.h"

#include <cmath>

#include "Sprite.h"
#include "app/SettingsStore.h"
#include "resources/Images.h"
#include "menu/TessivarNotificationBuilder.h"
#include "screens/TessivarMenuScene.h"

namespace {

// A screen without a counter: its background and nothing else.
class PlainScreen : public TessivarMenuScene {
public:
    PlainScreen() : TessivarMenuScene(false) { buildMenu(); }
    void buildMenu() override { buildBackground(); }
};

class MenuSceneTest : public ScreensFixture {};

TEST_F(MenuSceneTest, AtRestTheTiledLayersShowTheirPatternFromItsFirstTile)
{
    auto* scene = new PlainScreen();
    scene->autorelease();
    runScene(scene);
    // The background: the colour, then the three patterns.
    cocos2d::Node* background = scene->getChildren().front();
    ASSERT_EQ(background->getChildrenCount(), 4u);
    struct Case {
        int child;
        float tile;
        uint8_t opacity;
    };
    for (const Case& c : {Case{1, 60, 160}, Case{2, 35, 128}, Case{3, 22, 96}}) {
        auto* layer = dynamic_cast<cocos2d::SpriteExt*>(background->getChildren().at(c.child));
        ASSERT_NE(layer, nullptr);
        const cocos2d::Rect uv = layer->getUVRect();
        EXPECT_NEAR(uv.origin.x, std::fmod(-55.0f, c.tile) / c.tile, 1e-5f) << c.tile;
        EXPECT_NEAR(uv.origin.y, std::fmod(-48.0f, c.tile) / c.tile, 1e-5f) << c.tile;
        EXPECT_NEAR(uv.size.width, 55.0f / c.tile, 1e-5f) << c.tile;
        EXPECT_NEAR(uv.size.height, 48.0f / c.tile, 1e-5f) << c.tile;
        EXPECT_EQ(layer->getOpacity(), c.opacity);
    }
    // The wobble keeps the patterns moving at rest.
    const cocos2d::Rect first = static_cast<cocos2d::SpriteExt*>(background->getChildren().at(3))->getUVRect();
    advance(600);
    EXPECT_NE(static_cast<cocos2d::SpriteExt*>(background->getChildren().at(3))->getUVRect().origin, first.origin);
}

TEST_F(MenuSceneTest, AToastOutsideTheScreensTimeOnStageIsDropped)
{
    auto* scene = new PlainScreen();
    scene->autorelease();
    // Not entered yet: nowhere to show it.
    scene->showNotification("Too early", &GFX_PLASMA_CORE);
    EXPECT_EQ(scene->notificationManager, nullptr);
    // A screen without a counter ignores the counter's calls.
    EXPECT_EQ(scene->plasmaCounter, nullptr);
    scene->showPlasmaCounter();
    scene->hidePlasmaCounter();
    scene->refreshPlasmaCounter();

    runScene(scene);
    ASSERT_NE(scene->notificationManager, nullptr);
    // Entered with no menu: toasts wait until a menu is up.
    EXPECT_TRUE(scene->notificationManager->paused);
    scene->showNotification("First", nullptr);
    scene->showNotification("Second", &GFX_PLASMA_CORE);
    EXPECT_EQ(scene->notificationManager->queue.size(), 1u);
    EXPECT_EQ(toastText(scene), "Second");

    // Gone from the stage: the manager goes, and later toasts are dropped.
    scene->retain();
    runScene(BioMenuScene::create());
    EXPECT_EQ(scene->notificationManager, nullptr);
    scene->showNotification("Too late", nullptr);
    EXPECT_EQ(scene->notificationManager, nullptr);
    scene->release();
}

TEST_F(MenuSceneTest, TheCounterPopsInOnceAndShowsTheStoredPlasma)
{
    SettingsStore::setInt("plasma_count", 1234);
    DesktopMainMenuScene* scene = runMainMenu();
    ASSERT_NE(scene->plasmaCounter, nullptr);
    EXPECT_FALSE(scene->plasmaCounter->isVisible());
    EXPECT_EQ(firstText(scene->plasmaCounter), "1234");
    // The top-right corner.
    const cocos2d::Vec2 at = scene->plasmaCounter->getPosition();
    EXPECT_GT(at.x, 320.0f);
    EXPECT_GT(at.y, 240.0f);

    scene->showPlasmaCounter();
    scene->showPlasmaCounter();
    EXPECT_EQ(scene->plasmaCounter->getNumberOfRunningActions(), 1u);
    advance(10);
    EXPECT_FLOAT_EQ(scene->plasmaCounter->getScale(), 1.0f);
    scene->hidePlasmaCounter();
    advance(10);
    EXPECT_FALSE(scene->plasmaCounter->isVisible());
}

TEST_F(MenuSceneTest, AGamepadArrivingCutsTheToastShownAndDropsTheWaitingOnes)
{
    DesktopMainMenuScene* scene = runMainMenu();
    BioNotificationManager* manager = scene->notificationManager;
    scene->showNotification("Shown", nullptr);
    advance(30);
    ASSERT_NE(manager->current, nullptr);
    ASSERT_EQ(firstText(manager->current->node), "Shown");
    manager->push(TessivarNotificationBuilder().setText("Waiting", 1.0f).build(), false, false);

    if (!attachGamepad())
        GTEST_SKIP() << "no virtual gamepad: " << SDL_GetError();
    EXPECT_TRUE(manager->skipCurrent);
    ASSERT_EQ(manager->queue.size(), 1u);
    EXPECT_EQ(firstText(manager->queue.front()->node), " Gamepad connected.");
    advance(120);
    EXPECT_EQ(toastText(scene), " Gamepad connected.");
}

} // namespace
