#include <gtest/gtest.h>

#include "ProbeKinds.h"
#include "WorldFixture.h"
#include "world/GameCamera.h"

namespace {

using DirectorLoopTest = WorldFixture;

TEST_F(DirectorLoopTest, FramesTakeWholeStepsOfTheCappedTime)
{
    struct Frame {
        float dt;
        int steps;
    };
    // From an accumulator of 0: a long frame counts as 0.1 s; short frames
    // take a step whenever the accumulator is not negative.
    const std::vector<Frame> frames = {{0.0f, 1}, {0.005f, 0}, {0.005f, 0}, {0.005f, 0}, {0.005f, 1}, {0.5f, 6}};
    int i = 0;
    for (const Frame& frame : frames) {
        SCOPED_TRACE(i++);
        director->update(frame.dt);
        EXPECT_EQ(director->getFrameSteps(), frame.steps);
        EXPECT_FLOAT_EQ(director->getFrameSimulatedTime(), frame.steps * GameDirector::kStep);
        EXPECT_LT(director->getAccumulator(), 0.0f);
        EXPECT_GE(director->getAccumulator(), -GameDirector::kStep);
    }
}

TEST_F(DirectorLoopTest, NodesAreShownBetweenTheLastTwoStates)
{
    ProbeObject::Spec spec = probeSpec(0);
    giveCircle(spec, 0.5f);
    auto* object = static_cast<PhysicsGameObject*>(manager()->getObject(manager()->createObject<ProbeObject>(spec)));
    object->getBody()->SetLinearVelocity(b2Vec2(60, 0));
    director->update(0.0f); // one step; accumulator -1/60: alpha 1
    EXPECT_FLOAT_EQ(object->getPositionX(), 0.0f) << "alpha 1 shows the state before the step";
    director->update(GameDirector::kStep * 0.5f); // no step; alpha 0.5
    EXPECT_NEAR(object->getPositionX(), 0.5f, 1e-4f);
}

TEST_F(DirectorLoopTest, ViewChangesCullObjects)
{
    const int near = manager()->createObject<ProbeObject>([] {
        ProbeObject::Spec spec = probeSpec(0, nullptr, cocos2d::Vec2(0, 0));
        giveCircle(spec, 1.0f);
        return spec;
    }());
    const int far = manager()->createObject<ProbeObject>([] {
        ProbeObject::Spec spec = probeSpec(0, nullptr, cocos2d::Vec2(100, 0));
        giveCircle(spec, 1.0f);
        return spec;
    }());
    layer->setup(cocos2d::Size(20, 20), 2);
    layer->setViewPositionAndZoom(0, 0, 1);
    EXPECT_TRUE(manager()->getObject(near)->isVisible());
    EXPECT_FALSE(manager()->getObject(far)->isVisible());
    layer->setViewPositionAndZoom(100, 0, 1);
    EXPECT_FALSE(manager()->getObject(near)->isVisible());
    EXPECT_TRUE(manager()->getObject(far)->isVisible());
}

TEST_F(DirectorLoopTest, ResetStopsAndEmptiesTheRun)
{
    EventLog log;
    RecordingListener listener("M", log);
    manager()->addActionListener(&listener);
    manager()->createObject<ProbeObject>(probeSpec(ObjectTrait::DESTROYABLE));
    director->setState(GameState::WON, false);
    EXPECT_EQ(director->getState(), GameState::WON);
    log.clear();
    director->reset();
    EXPECT_TRUE(manager()->getObjects().empty());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(director->getState(), GameState::PLAYING);
    EXPECT_FALSE(director->isRunning());
    director->update(1.0f);
    EXPECT_EQ(director->getFrameSteps(), 0);
    manager()->removeActionListener(&listener);
}

TEST_F(DirectorLoopTest, ThePlayerPositionFallsBackToTheCamera)
{
    ProbeObject::Spec spec = probeSpec(0, nullptr, cocos2d::Vec2(7, 8));
    spec.type = ObjectType::PLAYER;
    const int player = manager()->createObject<ProbeObject>(spec);
    director->setPlayer(player);
    EXPECT_EQ(director->getPlayerPosition(), cocos2d::Vec2(7, 8));
    manager()->removeObject(player);
    ASSERT_NE(director->getCamera(), nullptr);
    EXPECT_EQ(director->getPlayerPosition(), director->getCamera()->getPosition());
}

} // namespace
