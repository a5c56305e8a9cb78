// The camera on a real world layer: it follows a node, looks ahead the same
// way in every direction, zooms out with speed, and obeys timed zooms and
// standing zoom factors.
#include <gtest/gtest.h>

#include "Node.h"
#include "gameplay/GameWorldLayer.h"
#include "world/GameCamera.h"

using cocos2d::Vec2;

namespace {

constexpr float kStep = 1.0f / 60.0f;

class GameCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cocos2d::AutoreleasePool::push();
        layer = GameWorldLayer::create();
        camera = new GameCamera(layer);
        target = cocos2d::Node::create();
    }
    void TearDown() override
    {
        delete camera;
        cocos2d::AutoreleasePool::pop();
    }
    // `updates` frames in which the target moves by `velocity` each.
    void move(const Vec2& velocity, int updates, float dt = kStep)
    {
        for (int i = 0; i < updates; ++i) {
            target->setPosition(target->getPosition() + velocity);
            camera->update(dt);
        }
    }

    GameWorldLayer* layer = nullptr;
    GameCamera* camera = nullptr;
    cocos2d::Node* target = nullptr;
};

TEST_F(GameCameraTest, SetTargetJumpsTheViewOntoItAtZoomOne)
{
    layer->setViewPositionAndZoom(0, 0, 0.4f);
    target->setPosition(12, -7);
    camera->setTarget(target);
    EXPECT_EQ(camera->getTarget(), target);
    EXPECT_EQ(camera->getPosition(), Vec2(12, -7));
    EXPECT_EQ(layer->getViewPosition(), Vec2(12, -7));
    EXPECT_FLOAT_EQ(layer->getZoom(), 1.0f);
    EXPECT_EQ(layer->getViewAnchor(), Vec2(0.5f, 0.5f));
}

TEST_F(GameCameraTest, StillTargetStaysCentredAndZoomSettlesAtOne)
{
    camera->setTarget(target);
    layer->setViewPositionAndZoom(0, 0, 0.6f);
    move(Vec2(0, 0), 60);
    EXPECT_EQ(camera->getFocus(), Vec2(0.5f, 0.5f));
    EXPECT_NEAR(layer->getZoom(), 1.0f, 1e-4f);

    // A standing factor scales the goal.
    camera->zoomFactor = 0.7f;
    move(Vec2(0, 0), 60);
    EXPECT_NEAR(layer->getZoom(), 0.7f, 1e-4f);
}

TEST_F(GameCameraTest, LooksAheadAndZoomsOutWithSpeed)
{
    camera->setTarget(target);
    move(Vec2(0.65f, 0), 1500);
    EXPECT_NEAR(camera->getSmoothedOffset().x, 0.65f, 1e-4f);
    EXPECT_NEAR(camera->getFocus().x, 0.45f, 1e-4f);
    EXPECT_FLOAT_EQ(camera->getFocus().y, 0.5f);
    EXPECT_NEAR(layer->getZoom(), 0.55f, 1e-3f);
    // The view is on the target and the layer places it at the focus.
    EXPECT_EQ(layer->getViewPosition(), target->getPosition());
    EXPECT_EQ(layer->getViewAnchor(), camera->getFocus());
    EXPECT_EQ(camera->getPosition(), target->getPosition());
}

TEST_F(GameCameraTest, LookAheadIsCappedTheSameWayInEveryDirection)
{
    struct Case {
        Vec2 velocity;
        Vec2 focus;
    };
    // Far beyond the cap (1.3 per update): the focus shifts by at most
    // 0.05 either way, so fast motion left or down can't push the player
    // out of view.
    const Case cases[] = {
        {Vec2(1.3f, 0), Vec2(0.45f, 0.5f)},
        {Vec2(-1.3f, 0), Vec2(0.55f, 0.5f)},
        {Vec2(0, -1.3f), Vec2(0.5f, 0.55f)},
        {Vec2(-5.0f, 5.0f), Vec2(0.55f, 0.45f)},
    };
    for (const Case& c : cases) {
        GameCamera fresh(layer);
        target->setPosition(0, 0);
        fresh.setTarget(target);
        for (int i = 0; i < 1000; ++i) {
            target->setPosition(target->getPosition() + c.velocity);
            fresh.update(kStep);
        }
        EXPECT_NEAR(fresh.getFocus().x, c.focus.x, 1e-5f) << c.velocity.x << "," << c.velocity.y;
        EXPECT_NEAR(fresh.getFocus().y, c.focus.y, 1e-5f) << c.velocity.x << "," << c.velocity.y;
        // At or above the cap the zoom goal is 1 - 0.45.
        EXPECT_NEAR(layer->getZoom(), 0.55f, 1e-3f);
    }
}

TEST_F(GameCameraTest, DirectorsZoomReductionSetsHowFarSpeedZoomsOut)
{
    camera->maxZoomReduction = 0.2f;
    camera->setTarget(target);
    move(Vec2(0, 3.0f), 1000);
    EXPECT_NEAR(layer->getZoom(), 0.8f, 1e-3f);
}

TEST_F(GameCameraTest, TimedZoomRunsOnSimulatedTimeThenHandsBack)
{
    camera->setTarget(target);
    camera->overrideZoom = 0.8f;
    camera->overrideTime = 2.0f;
    camera->overrideRate = 0.5f;

    // Frames without a physics step don't use up the timed zoom.
    camera->update(0.0f);
    EXPECT_NEAR(layer->getZoom(), 0.9f, 1e-6f);
    EXPECT_FLOAT_EQ(camera->overrideTime, 2.0f);
    // Half the remaining difference per update.
    camera->update(kStep);
    EXPECT_NEAR(layer->getZoom(), 0.85f, 1e-6f);

    int updates = 1;
    while (camera->overrideZoom > 0.0f && updates < 500) {
        camera->update(kStep);
        ++updates;
    }
    EXPECT_NEAR(updates, 120, 1); // 2 s of 1/60 s steps
    EXPECT_EQ(camera->overrideRate, 0.0f);
    EXPECT_NEAR(layer->getZoom(), 0.8f, 1e-5f); // the last update still pulled to 0.8

    // Back to the normal rate toward the speed goal (1 for a still target).
    camera->update(kStep);
    EXPECT_NEAR(layer->getZoom(), 0.8f * 0.8f + 0.2f * 1.0f, 1e-5f);
}

TEST_F(GameCameraTest, TimedZoomIsScaledByAStandingFactor)
{
    camera->setTarget(target);
    camera->overrideZoom = 0.8f;
    camera->overrideTime = 1.0f;
    camera->overrideRate = 1.0f;
    camera->zoomFactor = 0.5f;
    camera->update(kStep);
    EXPECT_NEAR(layer->getZoom(), 0.4f, 1e-6f);
}

TEST_F(GameCameraTest, WithoutATargetOnlyTheZoomSettles)
{
    layer->setViewPositionAndZoom(3, 4, 0.5f);
    camera->zoomFactor = 0.5f; // not applied without a target
    camera->update(kStep);
    EXPECT_NEAR(layer->getZoom(), 0.6f, 1e-6f);
    EXPECT_EQ(layer->getViewPosition(), Vec2(0, 0)); // the camera's own position
}

} // namespace
