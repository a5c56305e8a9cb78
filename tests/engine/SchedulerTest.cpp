#include "EngineFixture.h"

#include <string>
#include <vector>

#include "ActionInterval.h"
#include "Node.h"
#include "Scheduler.h"

using namespace cocos2d;

TEST(Scheduler, UpdatesRunByPriorityThenInSchedulingOrder)
{
    Scheduler* scheduler = new Scheduler();
    std::vector<std::string> order;
    int a = 0, b = 0, c = 0, d = 0;
    scheduler->scheduleUpdate([&](float) { order.push_back("a"); }, &a, 5, false);
    scheduler->scheduleUpdate([&](float) { order.push_back("b"); }, &b, -3, false);
    scheduler->scheduleUpdate([&](float) { order.push_back("c"); }, &c, 5, false);
    scheduler->scheduleUpdate([&](float) { order.push_back("d"); }, &d, 0, false);
    scheduler->update(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "d", "a", "c"}));

    // Paused targets are skipped; a callback may unschedule others and
    // itself, and what it schedules starts next frame.
    order.clear();
    scheduler->pauseTarget(&d);
    int e = 0;
    scheduler->scheduleUpdate(
        [&](float) {
            order.push_back("b");
            scheduler->unscheduleUpdate(&b);
            scheduler->unscheduleUpdate(&a);
            scheduler->scheduleUpdate([&](float) { order.push_back("e"); }, &e, -10, false);
        },
        &b, -3, false);
    scheduler->update(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "c"}));
    order.clear();
    scheduler->resumeTarget(&d);
    scheduler->update(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"e", "d", "c"}));
    scheduler->release();
}

TEST(Scheduler, KeyedCallbacksHonourIntervalDelayRepeatAndTimeScale)
{
    Scheduler* scheduler = new Scheduler();
    int target = 0;
    std::vector<float> every, interval, once;
    scheduler->schedule([&](float dt) { every.push_back(dt); }, &target, 0.0f, false, "every");
    scheduler->schedule([&](float dt) { interval.push_back(dt); }, &target, 0.25f, false, "quarter");
    scheduler->schedule([&](float dt) { once.push_back(dt); }, &target, 0.0f, 0, 0.3f, false, "once");
    EXPECT_TRUE(scheduler->isScheduled("quarter", &target));
    for (int i = 0; i < 10; ++i)
        scheduler->update(0.1f);
    EXPECT_EQ(every.size(), 10u);
    EXPECT_EQ(interval.size(), 3u); // at 0.3, 0.6, 0.9
    EXPECT_EQ(once.size(), 1u);
    EXPECT_FALSE(scheduler->isScheduled("once", &target));

    // The time scale stretches what the callbacks see.
    every.clear();
    scheduler->setTimeScale(0.5f);
    scheduler->update(0.1f);
    ASSERT_EQ(every.size(), 1u);
    EXPECT_FLOAT_EQ(every[0], 0.05f);

    scheduler->unscheduleAllForTarget(&target);
    EXPECT_FALSE(scheduler->isScheduled("every", &target));
    scheduler->release();
}

TEST(Scheduler, UnschedulingATargetStopsWhatIsLeftOfItWhateverCameAndWentBefore)
{
    // The scheduler keeps count of each target's entries so that targets
    // with none (most nodes) are unscheduled without a search: the count
    // must follow every way an entry comes and goes.
    Scheduler* scheduler = new Scheduler();
    int target = 0, other = 0, idle = 0;
    std::vector<std::string> heard;
    auto say = [&](std::string what) { return [&heard, what](float) { heard.push_back(what); }; };
    scheduler->scheduleUpdate(say("update"), &target, 0, false);
    scheduler->scheduleUpdate(say("update again"), &target, 1, false); // replaces the first
    scheduler->schedule(say("key"), &target, 0.0f, false, "key");
    scheduler->schedule(say("key again"), &target, 0.0f, false, "key"); // replaces the first
    scheduler->schedule(say("once"), &target, 0.0f, 0, 0.0f, false, "once"); // ends itself
    scheduler->schedule(say("dropped"), &target, 0.0f, false, "dropped");
    scheduler->unschedule("dropped", &target);
    scheduler->schedule(say("from inside"), &target, 0.0f, false, "inside");
    scheduler->schedule([&](float) { scheduler->unschedule("inside", &target); }, &other, 0.0f, false, "remover");
    scheduler->scheduleUpdate(say("other"), &other, 2, false);
    scheduler->update(0.1f);
    EXPECT_EQ(heard, (std::vector<std::string>{"update again", "other", "key again", "once", "from inside"}));
    EXPECT_FALSE(scheduler->isScheduled("once", &target));
    EXPECT_TRUE(scheduler->isScheduled("key", &target));

    heard.clear();
    scheduler->unscheduleAllForTarget(&target);
    scheduler->update(0.1f);
    EXPECT_EQ(heard, (std::vector<std::string>{"other"}));
    EXPECT_FALSE(scheduler->isScheduled("key", &target));

    // A target with nothing scheduled loses its pause too, and what it
    // schedules afterwards runs.
    scheduler->pauseTarget(&idle);
    scheduler->unscheduleAllForTarget(&idle);
    EXPECT_FALSE(scheduler->isTargetPaused(&idle));
    scheduler->scheduleUpdate(say("idle"), &idle, 0, false);
    heard.clear();
    scheduler->update(0.1f);
    EXPECT_EQ(heard, (std::vector<std::string>{"idle", "other"}));
    scheduler->unscheduleAll();
    scheduler->scheduleUpdate(say("after all"), &target, 0, false);
    heard.clear();
    scheduler->update(0.1f);
    EXPECT_EQ(heard, (std::vector<std::string>{"after all"}));
    scheduler->release();
}

class SceneClockTest : public EngineFixture {};

namespace {
struct Ticker : Node {
    float total = 0.0f;
    void update(float dt) override { total += dt; }
};
} // namespace

// The in-game scene runs its own scheduler under the director's, with a
// time scale for slow motion; actions stay in real time.
TEST_F(SceneClockTest, SlowMotionScalesUpdatesButNotActions)
{
    Scene* scene = Scene::create();
    runScene(scene);
    Scheduler* clock = new Scheduler();
    director()->getScheduler()->scheduleUpdate(clock, 0, false);
    clock->setTimeScale(0.25f);

    auto* ticker = new Ticker();
    ticker->autorelease();
    ticker->setScheduler(clock);
    scene->addChild(ticker);
    ticker->scheduleUpdate();
    ticker->runAction(MoveBy::create(1.0f, Vec2(100, 0)));

    advance(30, 1.0f / 60.0f); // half a second of real time
    EXPECT_NEAR(ticker->total, 0.125f, 1e-4f);
    EXPECT_NEAR(ticker->getPositionX(), 50.0f, 0.5f);

    director()->getScheduler()->unscheduleUpdate(clock);
    clock->release();
}
