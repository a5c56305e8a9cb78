// A themed menu of three buttons with a toast showing, drawn headless,
// saved as PNG and checked where the layout puts each part.

#include "MenuFixture.h"

#include <filesystem>
#include <memory>
#include <string>

#include "Layer.h"
#include "Node.h"
#include "menu/BioNotificationManager.h"
#include "menu/MenuText.h"
#include "menu/TessivarButtonBuilder.h"
#include "menu/TessivarMenuBuilder.h"
#include "menu/TessivarNotificationBuilder.h"
#include "resources/Images.h"

using cocos2d::Color4B;
using cocos2d::Vec2;

class MenuRenderTest : public MenuFixture {};

namespace {

// A pure backdrop that none of the menu images uses.
const Color4B backdrop(0, 0, 80, 255);

bool isBackdrop(const Color4B& c) { return static_cast<bool>(colorNear(c, backdrop, 6)); }
// The pale fill of the buttons and of the toast's frame.
::testing::AssertionResult isPale(const Color4B& c)
{
    if (c.r > 180 && c.g > 170 && c.b > 170)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ") is not pale";
}

} // namespace

TEST_F(MenuRenderTest, ThemedButtonsAndAToastAppearWhereTheLayoutPutsThem)
{
    BioMenuScene* scene = BioMenuScene::create();
    scene->addChild(cocos2d::LayerColor::create(backdrop), 0);
    BioMenu* page = TessivarMenuBuilder(scene).build(nullptr);
    const Gfx* icons[] = {&GFX_MENU_SETTINGS_BUTTON, &GFX_MENU_ACCEPT, &GFX_MENU_EXIT};
    const float angles[] = {90.0f, 210.0f, 330.0f};
    for (int i = 0; i < 3; ++i) {
        const Vec2 at = polarOffset(angles[i], 0.25f);
        TessivarButtonBuilder(scene)
            .setIcon(*icons[i])
            .setText("Button")
            .setPosition(at.x, at.y)
            .setAnimation(nullptr)
            .addTo(page);
    }
    scene->showMenu(page, nullptr, false, BioInputSource::None);
    runScene(scene);

    // The toast, hosted on the menu root at the window centre.
    const cocos2d::Size window = director()->getWinSize();
    auto manager = std::make_unique<BioNotificationManager>(scene->rootNode, "bionotificationmanager");
    BioNotification* toast = TessivarNotificationBuilder()
                                 .setText("Plasma collected", 1.1f)
                                 .setMargin(cocos2d::Size(0.02f, 0.02f))
                                 .setOffset(Vec2(-window.width / 2, -window.height / 2))
                                 .setSlideAnimation(TessivarNotificationBuilder::Fade)
                                 .build();
    manager->push(toast, false, false);
    advance(30);
    ASSERT_EQ(manager->getStateId(), BioNotificationStateId::Shown);

    const std::string png = tempDir() + "/menu.png";
    ASSERT_TRUE(saveFrame(png));
    EXPECT_GT(std::filesystem::file_size(png), 1000u);

    // Each button: its ring drawn around its place (0.25 of the 800-point
    // diagonal from the centre), the backdrop well outside the ring.
    const Vec2 centre(window.width / 2, window.height / 2);
    for (float angle : angles) {
        const Vec2 at = centre + polarOffset(angle, 0.25f) * 800.0f;
        EXPECT_FALSE(isBackdrop(pixelAt(at.x, at.y))) << angle;
        EXPECT_TRUE(isPale(pixelAt(at.x + 0.03f * 800.0f, at.y + 0.01f * 800.0f))) << angle;
        EXPECT_TRUE(isBackdrop(pixelAt(at.x + 0.09f * 800.0f, at.y))) << angle;
    }
    EXPECT_TRUE(isBackdrop(pixelAt(20, window.height - 20)));

    // The toast: centred at the bottom, its frame 2 % of the window above the
    // lower edge; the backdrop beside it and below its margin.
    const cocos2d::Size size = toast->node->getContentSize();
    const Vec2 toastAt = toast->node->getPosition() + centre;
    EXPECT_NEAR(toastAt.x, window.width / 2, 0.5f);
    EXPECT_NEAR(toastAt.y - size.height / 2, 0.02f * window.height, 0.5f);
    EXPECT_FALSE(isBackdrop(pixelAt(toastAt.x, toastAt.y)));
    EXPECT_TRUE(isPale(pixelAt(toastAt.x - size.width * 0.4f, toastAt.y)));
    EXPECT_TRUE(isBackdrop(pixelAt(toastAt.x, 2)));
    EXPECT_TRUE(isBackdrop(pixelAt(toastAt.x - size.width / 2 - 10, toastAt.y)));
}
