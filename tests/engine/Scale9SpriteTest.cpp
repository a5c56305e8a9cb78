#include "EngineFixture.h"

#include "Scale9Sprite.h"
#include "Texture2D.h"

using namespace cocos2d;

namespace {

// A 30 x 30 image cut in thirds: a colour per corner, grey edges, a white
// centre.
Texture2D* cornerImage()
{
    const Color4B grey(128, 128, 128, 255);
    std::vector<uint8_t> px(30 * 30 * 4);
    for (int row = 0; row < 30; ++row)
        for (int col = 0; col < 30; ++col) {
            int cx = col / 10, cy = row / 10; // row 0 is the image's top
            Color4B c = cx == 1 && cy == 1 ? Color4B::WHITE : cx == 1 || cy == 1 ? grey
                      : cy == 0 ? (cx == 0 ? Color4B::RED : Color4B::GREEN)
                                : (cx == 0 ? Color4B::BLUE : Color4B::YELLOW);
            uint8_t* p = &px[(size_t(row) * 30 + col) * 4];
            p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a;
        }
    return Texture2D::createWithRGBAData(px.data(), 30, 30);
}

struct Probe {
    float x, y;
    Color4B expected;
    const char* what;
};

} // namespace

class Scale9SpriteTest : public EngineFixture {
protected:
    void drawAt(const Size& size)
    {
        auto* sprite = ui::Scale9Sprite::createWithTexture(cornerImage());
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize(), Size(30, 30));
        EXPECT_EQ(sprite->getCapInsets(), Rect(10, 10, 10, 10));
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setPosition(10, 10);
        sprite->setContentSize(size);
        Scene* scene = Scene::create();
        scene->addChild(sprite);
        runScene(scene);
    }
    void check(const std::vector<Probe>& probes)
    {
        for (const Probe& p : probes)
            EXPECT_TRUE(colorNear(pixelAt(p.x, p.y), p.expected, 4)) << p.what;
    }
};

TEST_F(Scale9SpriteTest, CornersKeepTheirSizeWhenStretched)
{
    drawAt(Size(140, 100)); // covers 10..150 x 10..110
    const Color4B grey(128, 128, 128, 255);
    check({
        {12, 108, Color4B::RED, "top-left corner"},
        {18, 102, Color4B::RED, "top-left corner, inner end"},
        {29, 105, grey, "top edge past the corner"},
        {148, 108, Color4B::GREEN, "top-right corner"},
        {142, 102, Color4B::GREEN, "top-right corner, inner end"},
        {131, 105, grey, "top edge before the right corner"},
        {12, 12, Color4B::BLUE, "bottom-left corner"},
        {148, 12, Color4B::YELLOW, "bottom-right corner"},
        {12, 60, grey, "left edge"},
        {80, 60, Color4B::WHITE, "centre"},
        {80, 112, Color4B::BLACK, "above the sprite"},
    });
    // The corners end 10 pixels in: just past them the edge colour starts.
    EXPECT_FALSE(colorNear(pixelAt(22, 105), Color4B::RED, 20));
    EXPECT_FALSE(colorNear(pixelAt(138, 105), Color4B::GREEN, 20));
    EXPECT_FALSE(colorNear(pixelAt(12, 98), Color4B::RED, 20));
}

TEST_F(Scale9SpriteTest, ShrunkBelowItsCornersTheCornersShareTheRoom)
{
    // Two thirds of the image: the corners just fit, the centre vanishes.
    drawAt(Size(20, 20));
    check({
        {12, 28, Color4B::RED, "top-left"},
        {28, 28, Color4B::GREEN, "top-right"},
        {12, 12, Color4B::BLUE, "bottom-left"},
        {28, 12, Color4B::YELLOW, "bottom-right"},
    });
    // Half that: each corner shrinks to 5 x 5.
    drawAt(Size(10, 10));
    check({
        {11, 19, Color4B::RED, "top-left"},
        {19, 19, Color4B::GREEN, "top-right"},
        {11, 11, Color4B::BLUE, "bottom-left"},
        {19, 11, Color4B::YELLOW, "bottom-right"},
        {22, 15, Color4B::BLACK, "right of it"},
    });
}

TEST_F(Scale9SpriteTest, MissingImageGivesNull)
{
    EXPECT_EQ(ui::Scale9Sprite::create("no_such_frame.webp"), nullptr);
}
