#include <gtest/gtest.h>

#include "Ref.h"
#include "gameplay/GameWorldLayer.h"

namespace {

TEST(WorldLayer, TheVisibleRectFollowsPositionAnchorAndZoom)
{
    GameWorldLayer* layer = GameWorldLayer::create();
    layer->retain();
    EXPECT_EQ(layer->getZoom(), 1.0f);
    int heard = 0;
    cocos2d::Vec2 heardPosition;
    layer->addViewListener([&](const cocos2d::Vec2& position, const cocos2d::Vec2&, const cocos2d::Size&, const float&) {
        ++heard;
        heardPosition = position;
    });
    layer->setup(cocos2d::Size(100, 50), 99); // no such fit mode: the view size stays
    EXPECT_EQ(heard, 1);
    layer->setViewAnchor(cocos2d::Vec2(0.25f, 0.5f));
    EXPECT_EQ(heard, 1) << "the anchor waits for the next view change";
    layer->setViewPositionAndZoom(10, 20, 2);
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(heardPosition, cocos2d::Vec2(10, 20));
    EXPECT_EQ(layer->getViewPosition(), cocos2d::Vec2(10, 20));

    const cocos2d::Size view = layer->getViewSize();
    const cocos2d::Rect rect = layer->getVisibleWorldRect();
    EXPECT_FLOAT_EQ(rect.size.width, view.width / 2);
    EXPECT_FLOAT_EQ(rect.origin.x, 10 - 0.25f * view.width / 2);
    EXPECT_FLOAT_EQ(rect.origin.y, 20 - 0.5f * view.height / 2);

    // A zoom of nothing keeps the last one.
    layer->setViewPositionAndZoom(0, 0, 0);
    EXPECT_EQ(layer->getZoom(), 2.0f);
    layer->clearViewListeners();
    layer->setViewPositionAndZoom(0, 0, 1);
    EXPECT_EQ(heard, 3);
    layer->release();
    cocos2d::AutoreleasePool::getCurrentPool()->clear();
}

} // namespace
