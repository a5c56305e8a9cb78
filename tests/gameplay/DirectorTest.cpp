#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ProbeKinds.h"
#include "WorldFixture.h"
#include "gameplay/HudController.h"
#include "gameplay/ProximityTracker.h"
#include "gameplay/Scoreboard.h"
#include "world/GameCamera.h"

namespace {

using Delivery = std::pair<int, int>;

class DirectorTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        director->onStateChanged = [this](int from, int to) { delivered.emplace_back(from, to); };
    }
    std::vector<Delivery> delivered;
};

TEST_F(DirectorTest, FramesStepAtSixtyHertzAndServicesGetTheSimulatedTime)
{
    struct Case {
        const char* name;
        float startAccumulatorFrame; // a frame run first to set the accumulator (<0: none)
        std::vector<float> frames;
        std::vector<int> steps;
    };
    const std::vector<Case> cases = {
        // From an accumulator of exactly 0 a long frame (capped at 0.1 s) takes seven steps ...
        {"long frame from 0", -1.0f, {0.5f}, {7}},
        // ... and six once the accumulator is negative.
        {"long frame from -1/60", 0.0f, {0.5f}, {6}},
        {"short frames", -1.0f, {0.005f, 0.005f, 0.005f, 0.005f}, {1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        director->reset();
        director->init(nullptr, layer, world.get());
        if (c.startAccumulatorFrame >= 0.0f)
            director->update(c.startAccumulatorFrame);
        const float clockBefore = director->getScoreboard()->elapsedTime;
        float simulated = 0.0f;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            director->update(c.frames[i]);
            EXPECT_EQ(director->getFrameSteps(), c.steps[i]) << "frame " << i;
            EXPECT_FLOAT_EQ(director->getFrameSimulatedTime(), c.steps[i] * GameDirector::kStep);
            simulated += director->getFrameSimulatedTime();
        }
        // The scoreboard's clock runs on simulated time, not frame time.
        EXPECT_FLOAT_EQ(director->getScoreboard()->elapsedTime - clockBefore, simulated);
    }
}

TEST_F(DirectorTest, AForceActsInTheStepItWasAppliedInOnly)
{
    // A push applied in the first step of a frame must not act again in
    // the frame's later steps: the result may not depend on the frame rate.
    auto velocityAfter = [this](const std::vector<float>& frames) {
        director->reset();
        director->init(nullptr, layer, world.get());
        ProbeObject::Spec spec = probeSpec(0);
        giveCircle(spec, 0.5f);
        bool pushed = false;
        spec.onUpdate = [&pushed](ProbeObject& object) {
            if (!pushed)
                object.getBody()->ApplyForceToCenter(b2Vec2(100.0f, 0.0f), true);
            pushed = true;
        };
        auto* object = static_cast<PhysicsGameObject*>(manager()->getObject(manager()->createObject<ProbeObject>(spec)));
        for (float dt : frames)
            director->update(dt);
        return object->getBody()->GetLinearVelocity().x;
    };
    const float k = GameDirector::kStep;
    const float oneFrame = velocityAfter({5.5f * k});               // six steps in one frame
    const float sixFrames = velocityAfter({0.0f, k, k, k, k, k}); // one step per frame
    EXPECT_GT(oneFrame, 0.0f);
    EXPECT_FLOAT_EQ(oneFrame, sixFrames);
}

TEST_F(DirectorTest, StateChangesAreQueuedAndDeliveredInOrder)
{
    director->setState(GameState::WARM_UP, false);
    director->setState(GameState::PAUSED, false);
    EXPECT_EQ(director->getState(), GameState::PAUSED) << "the state changes at once";
    EXPECT_TRUE(delivered.empty()) << "the scene hears of it at the end of the frame";
    // An immediate change delivers what was queued first.
    director->setState(GameState::WARM_UP, true);
    EXPECT_EQ(delivered, (std::vector<Delivery>{{1, 4}, {4, 0}, {0, 4}}));
    director->setState(GameState::WARM_UP, false);
    director->runDeferredCalls();
    EXPECT_EQ(delivered.size(), 3u) << "a change to the current state is no change";

    // A reset drops what is queued and goes back to playing untold.
    director->setState(GameState::PLAYING, false);
    director->setState(GameState::PAUSED, false);
    director->reset();
    director->runDeferredCalls();
    EXPECT_EQ(delivered.size(), 3u);
    EXPECT_EQ(director->getState(), GameState::PLAYING);
}

TEST_F(DirectorTest, ARunEndsOnceWhicheverEndingComesFirst)
{
    struct Case {
        int first, second;
    };
    for (const Case& c : {Case{GameState::WON, GameState::LOST}, Case{GameState::LOST, GameState::WON}}) {
        SCOPED_TRACE(c.first);
        director->reset();
        delivered.clear();
        director->setState(c.first, false);
        director->setState(c.second, false); // the player dies during the fade, or the script ends it again
        director->runDeferredCalls();
        EXPECT_EQ(director->getState(), c.first);
        // Nor does it pause, warm up or play again until a reset.
        for (int later : {GameState::PAUSED, GameState::WARM_UP, GameState::PLAYING}) {
            director->setState(later, false);
            director->setState(later, true);
        }
        director->runDeferredCalls();
        EXPECT_EQ(director->getState(), c.first);
        EXPECT_EQ(delivered, (std::vector<Delivery>{{GameState::PLAYING, c.first}}));
        director->reset();
        director->setState(GameState::WARM_UP, true);
        EXPECT_EQ(director->getState(), GameState::WARM_UP) << "a restart starts over";
    }
}

TEST_F(DirectorTest, ThePlayersDeathReleasesTheCameraAndStopsProximity)
{
    ProbeObject::Spec spec = probeSpec(ObjectTrait::DESTROYABLE, nullptr, cocos2d::Vec2(3, 4));
    giveCircle(spec, 1.0f);
    spec.type = ObjectType::PLAYER;
    const int id = manager()->createObject<ProbeObject>(spec);
    director->setPlayer(id);
    ASSERT_NE(director->getCamera()->getTarget(), nullptr);
    EXPECT_TRUE(director->getProximityTracker()->isTracking());

    manager()->destroyObject(id);
    EXPECT_EQ(director->getPlayerId(), 0u);
    EXPECT_EQ(director->getCamera()->getTarget(), nullptr) << "the camera lets go of the dead player";
    EXPECT_FALSE(director->getProximityTracker()->isTracking());
    EXPECT_EQ(director->getPlayerPosition(), director->getCamera()->getPosition());
    EXPECT_EQ(director->getState(), GameState::PLAYING) << "the death effect ends the run, not the destruction";
}

TEST_F(DirectorTest, RestartsKeepOneCullingListenerOnTheLayer)
{
    const size_t listeners = layer->getViewListenerCount();
    for (int i = 0; i < 3; ++i) {
        director->reset();
        director->init(nullptr, layer, world.get());
    }
    EXPECT_EQ(layer->getViewListenerCount(), listeners);
    // Once the scene clears the layer's listeners, the next start adds it again.
    layer->clearViewListeners();
    director->reset();
    director->init(nullptr, layer, world.get());
    EXPECT_EQ(layer->getViewListenerCount(), 1u);
}

TEST_F(DirectorTest, PointsShowOnlyWhilePlaying)
{
    Scoreboard* scoreboard = director->getScoreboard();
    scoreboard->addScore(ScoreCategory::KILLS, 5, nullptr);
    EXPECT_EQ(director->getHud()->getShownTotal(), 5);
    director->setState(GameState::PAUSED, false);
    scoreboard->addScore(ScoreCategory::KILLS, 5, nullptr);
    EXPECT_EQ(scoreboard->totalScore(false), 10);
    EXPECT_EQ(director->getHud()->getShownTotal(), 5) << "counted, not shown";
}

} // namespace
