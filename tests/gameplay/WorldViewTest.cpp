#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "gameplay/GameWorldLayer.h"

namespace {

class WorldViewTest : public EngineFixture {
protected:
    cocos2d::Size windowSize() const override { return cocos2d::Size(1280, 720); }
    void SetUp() override
    {
        EngineFixture::SetUp();
        layer = GameWorldLayer::create();
        layer->retain();
    }
    void TearDown() override
    {
        cocos2d::safeRelease(layer);
        EngineFixture::TearDown();
    }
    GameWorldLayer* layer = nullptr;
};

TEST_F(WorldViewTest, TheFitModeGivesTheScaleAndTheViewSize)
{
    struct Case {
        const char* name;
        cocos2d::Size design;
        int fit;
        float viewWidth, viewHeight;
        cocos2d::Vec2 screenOfUnit; // where world (1, 1) lands, view at (0, 0) anchored bottom-left
    };
    const std::vector<Case> cases = {
        {"FIT_HEIGHT", {55, 48}, 1, 119.4667f, 67.2f, {10.7143f, 10.7143f}},
        {"FIT_WIDTH", {55, 48}, 0, 77.0f, 43.3125f, {16.6234f, 16.6234f}},
        {"FILL", {100, 50}, 2, 140.0f, 70.0f, {9.1429f, 10.2857f}},
        {"CROP", {100, 50}, 3, 140.0f, 78.75f, {9.1429f, 9.1429f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer->setViewAnchor(cocos2d::Vec2(0, 0));
        layer->setViewPosition(0, 0);
        layer->setup(c.design, c.fit);
        EXPECT_NEAR(layer->getViewSize().width, c.viewWidth, 1e-3f);
        EXPECT_NEAR(layer->getViewSize().height, c.viewHeight, 1e-3f);
        const cocos2d::Vec2 unit = layer->getNodeToParentTransform().apply(cocos2d::Vec2(1, 1));
        EXPECT_NEAR(unit.x, c.screenOfUnit.x, 1e-3f);
        EXPECT_NEAR(unit.y, c.screenOfUnit.y, 1e-3f);
    }
    // An unknown mode leaves the scale and the view size as they were.
    layer->setup(cocos2d::Size(10, 10), 9);
    EXPECT_NEAR(layer->getViewSize().width, 140.0f, 1e-3f);
}

TEST_F(WorldViewTest, MovingAndZoomingTheViewTellsTheListeners)
{
    layer->setup(cocos2d::Size(55, 48), 1);
    std::vector<cocos2d::Vec2> heard;
    layer->addViewListener([&](const cocos2d::Vec2& p, const cocos2d::Vec2&, const cocos2d::Size&, const float&) {
        heard.push_back(p);
    });
    layer->setViewAnchor(cocos2d::Vec2(0.25f, 0.5f));
    EXPECT_TRUE(heard.empty()) << "an anchor alone waits for the next change";
    layer->setViewPosition(10, 20);
    layer->moveViewBy(1, -1);
    EXPECT_EQ(layer->getViewPosition(), cocos2d::Vec2(11, 19));
    EXPECT_EQ(heard, (std::vector<cocos2d::Vec2>{{10, 20}, {11, 19}}));

    const cocos2d::Rect atOne = layer->getVisibleWorldRect();
    layer->setZoom(2.0f);
    const cocos2d::Rect atTwo = layer->getVisibleWorldRect();
    EXPECT_FLOAT_EQ(atTwo.size.width, atOne.size.width / 2);
    EXPECT_FLOAT_EQ(atTwo.size.height, atOne.size.height / 2);
    // The view position keeps its place at the anchor's fractions.
    EXPECT_FLOAT_EQ(atTwo.origin.x + 0.25f * atTwo.size.width, 11.0f);
    EXPECT_FLOAT_EQ(atTwo.origin.y + 0.5f * atTwo.size.height, 19.0f);
    layer->setZoom(0.0f);
    EXPECT_FLOAT_EQ(layer->getZoom(), 2.0f) << "a zoom of 0 is never taken";
}

} // namespace
