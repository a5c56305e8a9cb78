#include "EngineFixture.h"

#include "Layer.h"
#include "Sprite.h"
#include "Texture2D.h"

using namespace cocos2d;

namespace {

// A w x h texture of one straight-alpha colour.
Texture2D* solidTexture(int w, int h, Color4B c)
{
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    return Texture2D::createWithRGBAData(px.data(), w, h);
}

} // namespace

class RenderTest : public EngineFixture {};

TEST_F(RenderTest, LayerColorFillsTheWindow)
{
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(10, 200, 30, 255)));
    runScene(scene);
    EXPECT_TRUE(colorNear(pixelAt(5, 5), Color4B(10, 200, 30, 255)));
    EXPECT_TRUE(colorNear(pixelAt(150, 110), Color4B(10, 200, 30, 255)));
}

TEST_F(RenderTest, SpriteSitsAtItsPositionAroundItsCentre)
{
    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::createWithTexture(solidTexture(20, 10, Color4B::RED));
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(40, 30);
    scene->addChild(sprite);
    runScene(scene);
    EXPECT_TRUE(colorNear(pixelAt(40, 30), Color4B::RED));
    EXPECT_TRUE(colorNear(pixelAt(31, 26), Color4B::RED));
    EXPECT_TRUE(colorNear(pixelAt(28, 30), Color4B::BLACK)); // left of the sprite
    EXPECT_TRUE(colorNear(pixelAt(40, 37), Color4B::BLACK)); // above it
}

namespace {

// Wide enough that linear filtering doesn't reach the sampled points.
Texture2D* leftRedRightGreen()
{
    return paintedTexture(64, 8, [](int x, int) { return x < 32 ? Color4B::RED : Color4B::GREEN; });
}

} // namespace

TEST_F(RenderTest, RotationTintAndOpacity)
{
    Scene* scene = Scene::create();
    Sprite* bar = Sprite::createWithTexture(solidTexture(40, 10, Color4B::WHITE));
    bar->setPosition(80, 60);
    bar->setRotation(90); // clockwise: the bar now stands upright
    bar->setColor(Color3B(255, 0, 0));
    bar->setOpacity(128);
    scene->addChild(bar);
    runScene(scene);
    EXPECT_TRUE(colorNear(pixelAt(80, 75), Color4B(128, 0, 0, 255)));
    EXPECT_TRUE(colorNear(pixelAt(80, 45), Color4B(128, 0, 0, 255)));
    EXPECT_TRUE(colorNear(pixelAt(95, 60), Color4B::BLACK));
}

TEST_F(RenderTest, BlendFunctionsApplyAsGivenOnPremultipliedTextures)
{
    // A 25 %-transparent white over grey (100): premultiplied stays 25 %
    // white, the others are applied to the premultiplied colour as given.
    struct Case {
        const char* name;
        BlendFunc blend;
        uint8_t expected;
    } cases[] = {
        {"premultiplied", BlendFunc::ALPHA_PREMULTIPLIED, 139},  // 64 + 100 * 0.75
        {"non-premultiplied", BlendFunc::ALPHA_NON_PREMULTIPLIED, 91}, // 64 * 0.25 + 75
        {"additive", BlendFunc::ADDITIVE, 116},                  // 64 * 0.25 + 100
    };
    Texture2D* soft = solidTexture(20, 20, Color4B(255, 255, 255, 64));
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(100, 100, 100, 255)));
    float x = 20;
    for (const Case& c : cases) {
        Sprite* sprite = Sprite::createWithTexture(soft);
        sprite->setBlendFunc(c.blend);
        sprite->setPosition(x, 60);
        scene->addChild(sprite);
        x += 40;
    }
    runScene(scene);
    x = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(colorNear(pixelAt(x, 60), Color4B(c.expected, c.expected, c.expected, 255)));
        x += 40;
    }
}

TEST_F(RenderTest, NegativeContentSizeMirrorsTheImage)
{
    Scene* scene = Scene::create();
    Sprite* plain = Sprite::createWithTexture(leftRedRightGreen());
    plain->setContentSize(Size(40, 20));
    plain->setPosition(40, 60);
    Sprite* mirrored = Sprite::createWithTexture(leftRedRightGreen());
    mirrored->setContentSize(Size(-40, 20));
    mirrored->setPosition(110, 60);
    scene->addChild(plain);
    scene->addChild(mirrored);
    runScene(scene);
    EXPECT_TRUE(colorNear(pixelAt(28, 60), Color4B::RED));
    EXPECT_TRUE(colorNear(pixelAt(52, 60), Color4B::GREEN));
    EXPECT_TRUE(colorNear(pixelAt(98, 60), Color4B::GREEN));
    EXPECT_TRUE(colorNear(pixelAt(122, 60), Color4B::RED));
}

TEST_F(RenderTest, RepeatedUVsTileFractionalAndNegativeRepeats)
{
    struct Case {
        const char* name;
        Rect uv;
        size_t quads;
        // Colour at the middle of each eighth of the sprite, left to right.
        std::vector<Color4B> eighths;
    };
    const Color4B R = Color4B::RED, G = Color4B::GREEN;
    const Case cases[] = {
        {"two repeats", Rect(0, 0, 2, 1), 2, {R, R, G, G, R, R, G, G}},
        {"half a repeat", Rect(0, 0, 0.5f, 1), 1, {R, R, R, R, R, R, R, R}},
        {"starting mid-image", Rect(0.5f, 0, 1.5f, 1), 2, {G, G, G, R, R, G, G, G}},
        {"negative size runs backwards", Rect(0, 0, -1, 1), 1, {G, G, G, G, R, R, R, R}},
        {"negative origin", Rect(-1, 0, 2, 1), 2, {R, R, G, G, R, R, G, G}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* scene = Scene::create();
        SpriteExt* sprite = SpriteExt::createWithTexture(leftRedRightGreen());
        sprite->setContentSize(Size(160, 20));
        sprite->setPosition(80, 60);
        sprite->setUVRect(c.uv);
        scene->addChild(sprite);
        runScene(scene);
        EXPECT_EQ(sprite->getQuadCount(), c.quads);
        for (int i = 0; i < 8; ++i)
            EXPECT_TRUE(colorNear(pixelAt(i * 20.0f + 10.0f, 60), c.eighths[i])) << "eighth " << i;
    }
}

TEST_F(RenderTest, RepeatedUVsRunDownFromTheTopEdge)
{
    Texture2D* topRedBottomBlue =
        paintedTexture(8, 8, [](int, int y) { return y < 4 ? Color4B::RED : Color4B::BLUE; });
    Scene* scene = Scene::create();
    SpriteExt* sprite = SpriteExt::createWithTexture(topRedBottomBlue);
    sprite->setContentSize(Size(20, 80));
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setPosition(10, 20);
    sprite->setUVRect(Rect(0, 0, 1, 2));
    scene->addChild(sprite);
    runScene(scene);
    // From the top: red, blue, red, blue in bands of 20.
    EXPECT_TRUE(colorNear(pixelAt(20, 90), Color4B::RED));
    EXPECT_TRUE(colorNear(pixelAt(20, 70), Color4B::BLUE));
    EXPECT_TRUE(colorNear(pixelAt(20, 50), Color4B::RED));
    EXPECT_TRUE(colorNear(pixelAt(20, 30), Color4B::BLUE));
}
