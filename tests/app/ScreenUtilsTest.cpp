/*
 * Checks upper-casing, the idle pulse of items, sizes measured in window diagonals and the
 * cross-fading scene pop. The first two tests run without an engine fixture; the others start from
 * a 640 x 480 window, whose diagonal is exactly 800. Tests that need another window shape hand the
 * director a new view, and the helpers must follow it on their next call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../engine/EngineFixture.h"
#include "Scene.h"
#include "Transition.h"
#include "app/Constants.h"
#include "app/ScreenUtils.h"

using namespace cocos2d;

TEST(ToUpperTest, OnlyAsciiLettersChange)
{
    EXPECT_EQ(toUpper("Level 3!"), "LEVEL 3!");
    EXPECT_EQ(toUpper("kobasa"), "KOBASA");
    EXPECT_EQ(toUpper(""), "");
    // The two bytes of the accented letter and the lone \x80 pass through, and the z after them is
    // still raised.
    EXPECT_EQ(toUpper("caf\xc3\xa9 \x80z"), "CAF\xc3\xa9 \x80Z");
}

TEST(IdleAnimationTest, BreathesBetweenOneAndOnePointZeroFour)
{
    // The samples fit 1.02 + 0.02 * sin(2 * pi * t / 5): middle at 0, top at 1.25, bottom at 3.75,
    // middle again at 5.
    EXPECT_FLOAT_EQ(itemIdleScale(0.0f), 1.02f);
    EXPECT_FLOAT_EQ(itemIdleScale(1.25f), 1.04f);
    EXPECT_FLOAT_EQ(itemIdleScale(3.75f), 1.00f);
    EXPECT_NEAR(itemIdleScale(5.0f), 1.02f, 1e-6);

    // The floating animation runs first, then the pulse sets the node's scale.
    struct Item {
        Node* node;
        Node* getNode() { return node; }
    };
    Node* node = Node::create();
    Item item{node};
    float seenElapsed = -1.0f;
    auto animation = makeItemIdleAnimation<Item>([&](Item* it, float, float elapsed) {
        seenElapsed = elapsed;
        // Were the pulse applied first, this 5.0 would be the final scale instead of 1.04.
        it->getNode()->setScale(5.0f);
    });
    animation(&item, 0.016f, 1.25f);
    EXPECT_EQ(seenElapsed, 1.25f);
    EXPECT_FLOAT_EQ(node->getScale(), 1.04f);
    makeItemIdleAnimation<Item>(nullptr)(&item, 0.016f, 3.75f);
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    // The node is autoreleased and no engine loop runs here, so the pool is drained by hand; the
    // node must not be used afterwards.
    AutoreleasePool::getCurrentPool()->clear();
}

namespace {

class ScreenUtilsTest : public EngineFixture {
protected:
    Size windowSize() const override { return Size(640, 480); }
};

} // namespace

TEST_F(ScreenUtilsTest, DiagonalUnitsDoNotDependOnTheWindowSize)
{
    Vec2 f = fractionToDiagonalUnits(Vec2(1, 1));
    EXPECT_FLOAT_EQ(f.x, 0.8f);
    EXPECT_FLOAT_EQ(f.y, 0.6f);
    Size s = pointsToDiagonalUnits(Size(400, 80));
    EXPECT_FLOAT_EQ(s.width, 0.5f);
    EXPECT_FLOAT_EQ(s.height, 0.1f);

    GLView* big = GLViewImpl::createWithRect("bigger", Rect(0, 0, 1024, 768));
    ASSERT_NE(big, nullptr);
    director()->setOpenGLView(big);
    f = fractionToDiagonalUnits(Vec2(1, 1));
    EXPECT_FLOAT_EQ(f.x, 0.8f);
    EXPECT_FLOAT_EQ(f.y, 0.6f);
    // Signs are kept: -0.5 * 0.8 = -0.4 and 0.25 * 0.6 = 0.15.
    f = fractionToDiagonalUnits(Vec2(-0.5f, 0.25f));
    EXPECT_FLOAT_EQ(f.x, -0.4f);
    EXPECT_FLOAT_EQ(f.y, 0.15f);
}

// Up to 16:9 the unit is the window's own diagonal; a wider window counts
// by the 16:9 box inside it, and the fractions of the window still reach
// its edges.
TEST_F(ScreenUtilsTest, AWindowWiderThanSixteenByNineCountsByTheBoxThatFitsInIt)
{
    struct Case {
        int width, height;
        float boxWidth, boxHeight;
    };
    // For 2560 x 1080 the box is 1080 * 16 / 9 = 1920 wide, so the unit is about 2203, not the
    // window's own 2779.
    const Case cases[] = {
        {640, 480, 640, 480},       {1280, 1024, 1280, 1024}, {1280, 800, 1280, 800},
        {1280, 720, 1280, 720},     {1920, 1080, 1920, 1080}, {2560, 1080, 1920, 1080},
        {3440, 1440, 2560, 1440},   {3840, 1600, 3840 * 1600 / 2160.0f, 1600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        GLView* view = GLViewImpl::createWithRect("shape", Rect(0, 0, c.width, c.height));
        ASSERT_NE(view, nullptr);
        director()->setOpenGLView(view);
        const float d = windowDiagonal();
        EXPECT_NEAR(d, std::hypot(c.boxWidth, c.boxHeight), 0.01f);
        const Vec2 corner = fractionToDiagonalUnits(Vec2(0.5f, 0.5f)) * d;
        EXPECT_NEAR(corner.x, 0.5f * c.width, 0.01f);
        EXPECT_NEAR(corner.y, 0.5f * c.height, 0.01f);
    }
}

TEST_F(ScreenUtilsTest, PopWithCrossFadeFadesToTheSceneBelowOrEndsTheDirector)
{
    Scene* menu = Scene::create();
    runScene(menu);
    Scene* game = Scene::create();
    director()->pushScene(game);
    advance(1);
    ASSERT_EQ(director()->getRunningScene(), game);

    popSceneWithCrossFade(director(), 0.25f);
    // A frame of zero length lets the director switch scenes while the fade has not yet advanced.
    advance(1, 0.0f);
    EXPECT_NE(dynamic_cast<TransitionCrossFade*>(director()->getRunningScene()), nullptr);
    EXPECT_EQ(director()->getSceneCount(), 1u);
    // 20 / 60 is about 0.33 s, longer than the 0.25 s fade.
    advance(20, 1.0f / 60);
    EXPECT_EQ(director()->getRunningScene(), menu);
    EXPECT_FALSE(director()->isEnded());

    popSceneWithCrossFade(director(), 0.25f);
    EXPECT_TRUE(director()->isEnded());
}
