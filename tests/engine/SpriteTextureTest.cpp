#include "EngineFixture.h"

#include "Sprite.h"
#include "Texture2D.h"

using namespace cocos2d;

namespace {

// w x h pixels: the left half `left`, the right half `right`.
Texture2D* halvesTexture(int w, int h, Color4B left, Color4B right)
{
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B c = x < w / 2 ? left : right;
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return Texture2D::createWithRGBAData(px.data(), w, h);
}

} // namespace

class SpriteTextureTest : public EngineFixture {};

TEST_F(SpriteTextureTest, AnEmptySpriteTakesTheSizeOfItsFirstTexture)
{
    Sprite* sprite = Sprite::create();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size::ZERO);
    sprite->setTexture(halvesTexture(40, 20, Color4B::RED, Color4B::GREEN));
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 40, 20));

    Scene* scene = Scene::create();
    sprite->setPosition(80, 60);
    scene->addChild(sprite);
    runScene(scene);
    EXPECT_TRUE(colorNear(pixelAt(65, 60), Color4B::RED));
    EXPECT_TRUE(colorNear(pixelAt(95, 60), Color4B::GREEN));
}

TEST_F(SpriteTextureTest, ANewTextureShowsWholeAtTheSizeTheSpriteHas)
{
    // The sprite first shows only the red half of its image...
    Sprite* sprite = Sprite::createWithTexture(halvesTexture(20, 10, Color4B::RED, Color4B::GREEN), Rect(0, 0, 10, 10));
    ASSERT_NE(sprite, nullptr);
    sprite->setContentSize(Size(60, 30));
    // ...then gets a larger image, which it shows whole, stretched over its
    // own size (the caller sizes it, as a button's icon does).
    sprite->setTexture(halvesTexture(64, 64, Color4B::BLUE, Color4B::WHITE));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 64, 64));
    EXPECT_EQ(sprite->getContentSize(), Size(60, 30));

    Scene* scene = Scene::create();
    sprite->setPosition(80, 60);
    scene->addChild(sprite);
    runScene(scene);
    EXPECT_TRUE(colorNear(pixelAt(55, 60), Color4B::BLUE));
    EXPECT_TRUE(colorNear(pixelAt(105, 60), Color4B::WHITE));
    EXPECT_TRUE(colorNear(pixelAt(80, 80), Color4B::BLACK)); // still 30 high
}
