// The slow-motion action: it eases the time scale of its target's own
// scheduler, reads the start value when it starts, and never writes a scale
// of 0 or less.
#include <gtest/gtest.h>

#include <vector>

#include "ActionInterval.h"
#include "ActionManager.h"
#include "Node.h"
#include "Scheduler.h"
#include "world/TimeScaleTo.h"

using namespace cocos2d;

namespace {

class TimeScaleToTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AutoreleasePool::push();
        manager = new ActionManager();
        scheduler = new Scheduler();
        node = createAutoreleased<Node>();
        node->setActionManager(manager);
        node->setScheduler(scheduler);
    }
    void TearDown() override
    {
        manager->removeAllActions();
        AutoreleasePool::pop();
        manager->release();
        scheduler->release();
    }
    void run(Action* action) { manager->addAction(action, node, false); }
    // One frame of dt; returns the scale after it.
    float frame(float dt)
    {
        manager->update(dt);
        return scheduler->getTimeScale();
    }

    ActionManager* manager = nullptr;
    Scheduler* scheduler = nullptr;
    Node* node = nullptr;
};

TEST_F(TimeScaleToTest, EasesLinearlyFromTheScaleAtItsStart)
{
    scheduler->setTimeScale(0.33f);
    run(TimeScaleTo::create(0.5f, 1.0f));
    EXPECT_NEAR(frame(0.25f), 0.665f, 1e-5f);
    EXPECT_FLOAT_EQ(frame(0.25f), 1.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(TimeScaleToTest, StartValueIsReadWhenStartedNotWhenCreated)
{
    TimeScaleTo* action = TimeScaleTo::create(1.0f, 0.2f);
    scheduler->setTimeScale(0.6f);
    run(action);
    EXPECT_FLOAT_EQ(action->getStartScale(), 0.6f);
    EXPECT_NEAR(frame(0.5f), 0.4f, 1e-6f);
}

TEST_F(TimeScaleToTest, NeverWritesAScaleOfZeroOrLess)
{
    run(TimeScaleTo::create(1.0f, 0.0f));
    std::vector<float> seen;
    for (int i = 0; i < 4; ++i)
        seen.push_back(frame(0.25f));
    EXPECT_NEAR(seen[0], 0.75f, 1e-6f);
    EXPECT_NEAR(seen[1], 0.5f, 1e-6f);
    EXPECT_NEAR(seen[2], 0.25f, 1e-6f);
    // The final update (value 0) is skipped: the last positive value stays.
    EXPECT_NEAR(seen[3], 0.25f, 1e-6f);
}

TEST_F(TimeScaleToTest, AlreadyAtTheEndScaleWritesItThroughout)
{
    scheduler->setTimeScale(0.33f);
    run(TimeScaleTo::create(0.5f, 0.33f));
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(frame(0.2f), 0.33f);
}

TEST_F(TimeScaleToTest, ReleaseAfterADelayReplacesTheSlowdownByTag)
{
    // The notification pattern: slow down, then a delayed return to normal
    // under the same tag, which stops the first.
    constexpr int kTag = 8754514;
    Action* slow = TimeScaleTo::create(0.5f, 0.33f);
    slow->setTag(kTag);
    run(slow);
    frame(0.5f);
    EXPECT_NEAR(scheduler->getTimeScale(), 0.33f, 1e-6f);

    node->stopActionByTag(kTag);
    Action* back = Sequence::create(DelayTime::create(0.1f), TimeScaleTo::create(0.5f, 1.0f));
    back->setTag(kTag);
    run(back);
    EXPECT_NEAR(frame(0.1f), 0.33f, 1e-6f);
    EXPECT_NEAR(frame(0.25f), 0.665f, 1e-5f);
    EXPECT_NEAR(frame(0.25f), 1.0f, 1e-6f);
}

} // namespace
