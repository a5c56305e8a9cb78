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
