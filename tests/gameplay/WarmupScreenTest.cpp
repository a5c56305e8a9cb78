#include <gtest/gtest.h>

#include "AudioEngine.h"
#include "GameplayFixture.h"
#include "Scene.h"
#include "Scheduler.h"
#include "gameplay/WarmupScreenLayer.h"

namespace {

class WarmupScreenTest : public GameplayFixture {
protected:
    void SetUp() override
    {
        GameplayFixture::SetUp();
        auto* scene = cocos2d::Scene::create();
        warmup = WarmupScreenLayer::create([this] { ++done; });
        ASSERT_NE(warmup, nullptr);
        scene->addChild(warmup);
        runScene(scene);
    }
    bool loopListed() const { return loopingEffects.count(warmup->getLoopSoundId()) != 0; }

    WarmupScreenLayer* warmup = nullptr;
    int done = 0;
};

TEST_F(WarmupScreenTest, RunsItsThreePhasesOnceEachWithItsSounds)
{
    EXPECT_TRUE(warmup->isVisible()) << "the backdrop covers the game until the first warm-up has run";
    EXPECT_NEAR(warmup->getPhaseDuration(1) + warmup->getPhaseDuration(2) + warmup->getPhaseDuration(3), 1.745f, 1e-5f);
    warmup->begin();
    warmup->begin();
    EXPECT_EQ(countPlayed("warmup.mp3"), 1) << "a second begin restarts nothing";
    EXPECT_TRUE(warmup->isLoopPlaying());

    // A long frame makes one transition only; the hold counts from there.
    warmup->update(1.0f);
    EXPECT_EQ(warmup->getPhase(), 2);
    EXPECT_FLOAT_EQ(warmup->getRemaining(), warmup->getPhaseDuration(2));
    warmup->update(0.875f);
    EXPECT_EQ(warmup->getPhase(), 3);
    EXPECT_FALSE(warmup->isLoopPlaying()) << "the loop ends with the hold";
    EXPECT_EQ(countPlayed("warmup_finished.mp3"), 1);
    EXPECT_EQ(done, 0);
    warmup->update(0.375f);
    EXPECT_EQ(warmup->getPhase(), 0);
    EXPECT_FALSE(warmup->isVisible());
    EXPECT_EQ(done, 1);
}

TEST_F(WarmupScreenTest, CuttingItShortStopsTheLoopAndAStopAllDoesNotSilenceTheNext)
{
    // Cut from the burst-in straight to idle (a gamepad lost during the
    // warm-up): the loop must not play on through the run.
    warmup->begin();
    ASSERT_TRUE(loopListed());
    warmup->setState(0);
    EXPECT_FALSE(warmup->isLoopPlaying());
    EXPECT_FALSE(loopListed());
    EXPECT_EQ(done, 1);

    // Everything stopped behind the layer's back (a stop-all): the layer
    // does not go on believing its loop plays.
    warmup->begin();
    cocos2d::experimental::AudioEngine::stopAll();
    clearLoopingEffects();
    warmup->update(0.01f);
    EXPECT_EQ(countPlayed("warmup.mp3"), 3);
    EXPECT_TRUE(loopListed());
}

TEST_F(WarmupScreenTest, WithEffectsOffTheLoopStartsOnceTheyAreTurnedUp)
{
    effectsLevel = 0;
    warmup->begin();
    EXPECT_FALSE(warmup->isLoopPlaying());
    effectsLevel = 2;
    warmup->update(0.01f);
    EXPECT_TRUE(warmup->isLoopPlaying());
    EXPECT_EQ(countPlayed("warmup.mp3"), 1);
}

} // namespace
