// Gravitons: the burst cycle (the first burst, the intervals, the charging
// ring, no pull while bursting), bursts that can't run, the look by the
// sign of power, the drone bump sound and switching off.

#include <box2d/box2d.h>

#include "HazardsFixture.h"
#include "ParticleSystem.h"
#include "effects/GravityBurstController.h"
#include "objects/Graviton.h"

using cocos2d::Vec2;

class GravitonTest : public HazardsFixture {
protected:
    GravitonSpec& gravitonSpec(float power, float burstInitialDelay, float burstDelay, float burstDuration,
                               float burstRadius = 10.0f, bool dynamic = false)
    {
        auto& spec = keep<GravitonSpec>();
        spec.dynamic = dynamic;
        FixtureParams params;
        params.friction = 1.0f;
        params.categoryBits = ObjectType::GRAVITON;
        spec.addCircleFixture(2.0f, cocos2d::Color4B(), params);
        spec.controllerSpec.power = power;
        spec.controllerSpec.influenceRadius = 8.0f;
        spec.controllerSpec.falloffFactor = 1.0f;
        spec.burstSpec.burstInitialDelay = burstInitialDelay;
        spec.burstSpec.burstDelay = burstDelay;
        spec.burstSpec.burstDuration = burstDuration;
        spec.burstSpec.burstRadius = burstRadius;
        spec.burstSpec.burstPower = 0.0f; // bursts that move nothing, so only the pull shows
        return spec;
    }
    Graviton* make(const GravitonSpec& spec) { return object<Graviton>(spec.create(gameDirector.get())); }

    // Seconds of play until the graviton's burst state becomes `bursting`.
    float secondsUntil(Graviton* graviton, bool bursting, float limit)
    {
        for (int step = 1; step <= static_cast<int>(limit * 60.0f); ++step) {
            play(1);
            if (graviton->isBursting() == bursting)
                return step * GameDirector::kStep;
        }
        return -1.0f;
    }
    int sounds(const char* name)
    {
        int count = 0;
        for (const auto& sound : played())
            count += sound.first == name;
        return count;
    }
};

TEST_F(GravitonTest, BurstsComeAtTheirIntervalsWithTheRingChargingBetween)
{
    Graviton* graviton = make(gravitonSpec(500.0f, 0.0f, 3.0f, 1.0f));
    ASSERT_NE(graviton->getBurstController(), nullptr);
    // Halfway through the wait the ring is half charged.
    play(90);
    EXPECT_NEAR(graviton->getBurstRing()->getOpacity(), 127, 3);
    EXPECT_NEAR(secondsUntil(graviton, true, 5.0f), 1.5f, 0.04f);
    EXPECT_NEAR(secondsUntil(graviton, false, 5.0f), 1.0f, 0.04f);
    EXPECT_LE(graviton->getBurstRing()->getOpacity(), 2); // charging again from this step
    EXPECT_FLOAT_EQ(graviton->getBurstRing()->getScaleX(), graviton->getRingBaseScale());
    // The next one 3 s after the first ended.
    EXPECT_NEAR(secondsUntil(graviton, true, 5.0f), 3.0f, 0.04f);

    // Reset starts the cycle over; an initial delay sets the first burst.
    Graviton* late = make(gravitonSpec(500.0f, 2.0f, 5.0f, 1.0f));
    late->reset();
    EXPECT_NEAR(secondsUntil(late, true, 8.0f), 2.0f, 0.04f);
    EXPECT_NEAR(secondsUntil(late, false, 8.0f), 1.0f, 0.04f);
    EXPECT_NEAR(secondsUntil(late, true, 8.0f), 5.0f, 0.04f);
}

TEST_F(GravitonTest, ThePullPausesWhileABurstRuns)
{
    Graviton* graviton = make(gravitonSpec(1000.0f, 0.0f, 1.0f, 0.5f));
    FieldBody* body = makeBody(Vec2(4, 0));
    auto pushedThisStep = [&] {
        body->getBody()->SetLinearVelocity(b2Vec2(0, 0));
        body->getBody()->SetTransform(b2Vec2(4, 0), 0.0f);
        play(1);
        return body->getBody()->GetLinearVelocity().x > 0.0f;
    };
    int pulledWhileBursting = 0, pulledBetween = 0, burstingSteps = 0, steps = 0;
    for (int i = 0; i < 200; ++i) {
        const bool pushed = pushedThisStep();
        if (graviton->isBursting()) {
            ++burstingSteps;
            pulledWhileBursting += pushed;
        } else {
            ++steps;
            pulledBetween += pushed;
        }
    }
    EXPECT_GT(burstingSteps, 40);
    EXPECT_EQ(pulledWhileBursting, 0);
    EXPECT_EQ(pulledBetween, steps);
}

TEST_F(GravitonTest, BurstsThatCantRunAreLeftOutAndLogged)
{
    EXPECT_FLOAT_EQ(Graviton::burstStartRadius(5.0f, 2.0f), 0.6f);
    EXPECT_FLOAT_EQ(Graviton::burstStartRadius(0.5f, 2.0f), 0.0f); // would be -0.75
    Graviton* small = make(gravitonSpec(500.0f, 0.0f, 1.0f, 1.0f, 0.5f));
    ASSERT_NE(small->getBurstController(), nullptr);
    EXPECT_EQ(small->getRingBaseScale(), 0.0f);
    EXPECT_EQ(small->getBurstController()->startRadius, 0.0f);
    EXPECT_FLOAT_EQ(make(gravitonSpec(500.0f, 0.0f, 1.0f, 1.0f, 5.0f))->getRingBaseScale(), 0.12f);

    struct Case {
        const char* burst;
    };
    const Case cases[] = {{R"("burstRadius": 0, "burstDuration": 1)"}, {R"("burstRadius": 10, "burstDuration": 0)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.burst);
        testing::internal::CaptureStderr();
        auto* spec = loadEntry<GravitonSpec>(
            std::string(R"({"type": "GRAVITON", "x": 0, "y": 0, "radius": 2, "isDynamic": false, "power": 500,
                "falloffFactor": 1, "influenceRadius": 8, "burstDelay": 1, "burstPower": 100, "burstDecayFactor": 1,
                "burstExpandFactor": 1, "burstFalloffFactor": 1, )")
            + c.burst + "}");
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("bursts need a radius and a duration"), std::string::npos) << log;
        ASSERT_NE(spec, nullptr);
        Graviton* graviton = make(*spec);
        EXPECT_EQ(graviton->getBurstController(), nullptr);
        EXPECT_EQ(graviton->getBurstRing(), nullptr);
        // It goes on pulling for good.
        FieldBody* body = makeBody(Vec2(4, 0));
        play(300);
        EXPECT_FALSE(graviton->isBursting());
        EXPECT_GT(body->getBody()->GetPosition().x, 4.0f);
        objects()->removeObject(static_cast<int>(body->getId()));
        objects()->removeObject(static_cast<int>(graviton->getId()));
    }
}

TEST_F(GravitonTest, ItsLookFollowsTheSignOfItsPower)
{
    struct Case {
        float power;
        cocos2d::Color3B tint;
        bool particles;
    };
    const Case cases[] = {{500.0f, {162, 218, 140}, true}, {-500.0f, {168, 185, 205}, true}, {0.0f, {180, 180, 180}, false}};
    for (const Case& c : cases) {
        Graviton* graviton = make(gravitonSpec(c.power, 0.0f, 0.0f, 0.0f));
        EXPECT_EQ(graviton->getTint(), c.tint) << c.power;
        EXPECT_EQ(graviton->getParticleSystem() != nullptr, c.particles) << c.power;
        EXPECT_EQ(graviton->getBurstController(), nullptr);
        EXPECT_NE(graviton->getPullController(), nullptr);
    }
    // Fixed gravitons stand on five legs and reach further.
    Graviton* fixed = make(gravitonSpec(500.0f, 0.0f, 0.0f, 0.0f, 10.0f, false));
    Graviton* loose = make(gravitonSpec(500.0f, 0.0f, 0.0f, 0.0f, 10.0f, true));
    EXPECT_FLOAT_EQ(fixed->getVisualRadius(), 1.1f * 1.9f * 2.0f);
    EXPECT_FLOAT_EQ(loose->getVisualRadius(), 1.1f * 2.0f);
    EXPECT_EQ(fixed->getPictures()->getChildrenCount(), loose->getPictures()->getChildrenCount() + 5);
}

TEST_F(GravitonTest, DronesBumpingIntoItSoundAtMostEveryZeroPointSixSeconds)
{
    struct Case {
        int stepsApart;
        int sounds;
    };
    const Case cases[] = {{30, 1}, {42, 2}};
    for (const Case& c : cases) {
        Graviton* graviton = make(gravitonSpec(500.0f, 0.0f, 0.0f, 0.0f));
        const int before = sounds("collision.mp3");
        play(60);
        graviton->onContact(nullptr, 0, ObjectType::DRONE, Vec2(5, 0), Vec2());
        recorder->setTime(recorder->now() + 1.0);
        play(c.stepsApart);
        graviton->onContact(nullptr, 0, ObjectType::DRONE, Vec2(5, 0), Vec2());
        // The player and debris never make it sound.
        recorder->setTime(recorder->now() + 1.0);
        play(60);
        graviton->onContact(nullptr, 0, ObjectType::PLAYER, Vec2(5, 0), Vec2());
        graviton->onContact(nullptr, 0, ObjectType::DEBRIS, Vec2(5, 0), Vec2());
        EXPECT_EQ(sounds("collision.mp3") - before, c.sounds) << c.stepsApart;
        recorder->setTime(recorder->now() + 1.0);
    }
}

TEST_F(GravitonTest, SwitchedOffItsParticlesStopAtOnceAndItsCycleFreezes)
{
    GravitonSpec& spec = gravitonSpec(500.0f, 0.0f, 1.0f, 0.5f);
    Graviton* graviton = make(spec);
    const int id = static_cast<int>(graviton->getId());
    play(30);
    ASSERT_TRUE(objects()->setObjectEnabled(id, false));
    EXPECT_FALSE(graviton->getParticleSystem()->isVisible());
    EXPECT_TRUE(graviton->isVisible()); // the creature stays
    const float timer = graviton->getBurstTimer();
    play(120);
    EXPECT_EQ(graviton->getBurstTimer(), timer);
    EXPECT_FALSE(graviton->isBursting());
    ASSERT_TRUE(objects()->setObjectEnabled(id, true));
    EXPECT_TRUE(graviton->getParticleSystem()->isVisible());
    EXPECT_TRUE(graviton->getParticleSystem()->isActive());
}
