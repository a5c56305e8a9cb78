// The player's death: the explosion shaped by the last velocity, the sound,
// the lost state once the death has played out, and the drawing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "EffectsFixture.h"
#include "ParticleExamples.h"
#include "Sprite.h"
#include "effects/BacteriaDeathEffect.h"

namespace {

class PlayerDeathEffectTest : public EffectsFixture {
protected:
    // A picture of the dead microbe, as the player hands it over: no parent.
    cocos2d::Node* bodyAt(cocos2d::Vec2 position)
    {
        cocos2d::Node* body = cocos2d::Sprite::create();
        body->setPosition(position);
        return body;
    }
    std::shared_ptr<BacteriaDeathEffect> die(cocos2d::Vec2 position, cocos2d::Vec2 velocity, int* id = nullptr)
    {
        const int made = effects()->create<BacteriaDeathEffect>(bodyAt(position), velocity);
        if (id)
            *id = made;
        return effect<BacteriaDeathEffect>(made);
    }
};

TEST_F(PlayerDeathEffectTest, TheFasterTheDeathTheNarrowerAndFasterTheExplosion)
{
    struct Case {
        cocos2d::Vec2 velocity;
        float angleVariance;
        float speed;
        float speedVariance;
        float angle;
    };
    const Case cases[] = {
        {{0, 0}, 180.0f, 5.0f, 3.75f, 0.0f},
        {{24, 32}, 105.0f, 7.0f, 5.25f, 53.130f}, // length 40: 7.5 truncated
        {{0, -80}, 30.0f, 10.0f, 7.5f, -90.0f},
        {{-200, 0}, 30.0f, 10.0f, 7.5f, 180.0f}, // beyond 80 counts as 80
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "velocity " << c.velocity.x << ", " << c.velocity.y);
        auto death = die({3, 4}, c.velocity);
        cocos2d::ParticleExplosion* explosion = death->getExplosion();
        ASSERT_NE(explosion, nullptr);
        EXPECT_FLOAT_EQ(explosion->getAngleVar(), c.angleVariance);
        EXPECT_FLOAT_EQ(explosion->getSpeed(), c.speed);
        EXPECT_FLOAT_EQ(explosion->getSpeedVar(), c.speedVariance);
        EXPECT_NEAR(explosion->getAngle(), c.angle, 1e-3f);
        // The full velocity pulls the particles, however fast.
        EXPECT_EQ(explosion->getGravity(), c.velocity);
        EXPECT_EQ(explosion->getPosition(), cocos2d::Vec2(3, 4));
        EXPECT_EQ(explosion->getParent(), layer);
        EXPECT_EQ(explosion->getLocalZOrder(), 15);
        EXPECT_EQ(explosion->getPositionType(), cocos2d::ParticleSystem::PositionType::RELATIVE);
        EXPECT_EQ(explosion->getTotalParticles(), 200);

        cocos2d::ParticleSystemQuad* spray = death->getSpray();
        ASSERT_NE(spray, nullptr);
        EXPECT_EQ(spray->getParent(), layer);
        EXPECT_EQ(spray->getLocalZOrder(), 16);
        EXPECT_EQ(spray->getPosition(), cocos2d::Vec2(3, 4));
        EXPECT_EQ(spray->getEmitterMode(), cocos2d::ParticleSystem::Mode::RADIUS);
        EXPECT_EQ(spray->getPositionType(), cocos2d::ParticleSystem::PositionType::RELATIVE);
        EXPECT_EQ(spray->getTotalParticles(), 50);
    }
}

TEST_F(PlayerDeathEffectTest, TheRunIsLostOnceWhenTheDeathHasPlayedOut)
{
    int id = 0;
    auto death = die({0, 0}, {10, 0}, &id);
    cocos2d::Node* body = death->getBody();
    body->retain(); // watched after the effect has gone
    EXPECT_EQ(body->getParent(), layer);
    ASSERT_EQ(played().size(), 1u);
    EXPECT_EQ(played()[0].first, "player_death.mp3");
    EXPECT_FLOAT_EQ(played()[0].second, 0.75f); // effects level 3
    death.reset();

    // The body shrinks away at once.
    frames(6);
    EXPECT_NEAR(body->getScale(), 0.0f, 0.05f);

    // 1.6 s after the death, not before.
    frames(88); // 1.567 s
    EXPECT_EQ(gameDirector->getState(), GameState::PLAYING);
    EXPECT_TRUE(effects()->get(id));
    int lostAt = 0;
    for (int i = 95; i <= 100 && !lostAt; ++i) {
        frame();
        if (gameDirector->getState() == GameState::LOST)
            lostAt = i;
    }
    EXPECT_GE(lostAt, 96);
    EXPECT_LE(lostAt, 98);
    EXPECT_FALSE(effects()->get(id));
    EXPECT_EQ(body->getParent(), nullptr);
    body->release();

    // Exactly once: nothing sets it again later (an ended run stays ended
    // until a restart resets it).
    gameDirector->reset();
    frames(30);
    EXPECT_EQ(gameDirector->getState(), GameState::PLAYING);
}

TEST_F(PlayerDeathEffectTest, ADeathCutShortByARestartLosesNothing)
{
    for (bool throughReset : {false, true}) {
        SCOPED_TRACE(throughReset ? "director reset" : "effects cleared");
        int id = 0;
        auto death = die({1, 1}, {0, 50}, &id);
        cocos2d::Node* body = death->getBody();
        cocos2d::Node* explosion = death->getExplosion();
        frames(60);
        // Whatever happened to the layer meanwhile, the effect still holds
        // its particle systems and takes them out safely.
        explosion->removeFromParentAndCleanup(true);
        if (throughReset)
            gameDirector->reset();
        else
            effects()->clear();
        EXPECT_FALSE(effects()->get(id));
        EXPECT_EQ(body->getParent(), nullptr);
        EXPECT_EQ(death->getSpray()->getParent(), nullptr);
        EXPECT_FALSE(death->hasPlayedOut());
        death.reset();
        frames(120);
        EXPECT_EQ(gameDirector->getState(), GameState::PLAYING);
    }
}

TEST_F(PlayerDeathEffectTest, TheExplosionFliesRedAlongTheDirectionOfTravel)
{
    // 40 world units across the 200-pixel window, the death in the middle.
    viewWorldSquare(-20, -20, 40);
    die({0, 0}, {120, 0});
    frames(18);
    // Beyond the reach of the spray (about 4.5 units by now), only the
    // explosion shows, and only ahead of the microbe.
    int behind = 0, ahead = 0;
    for (int y = 0; y < 200; y += 2) {
        for (int x = 0; x < 200; x += 2) {
            if (std::abs(x - 100) < 30)
                continue;
            const cocos2d::Color4B p = pixelAt(static_cast<float>(x), static_cast<float>(y));
            if (p.r > 40 && p.r > 2 * p.g && p.r > p.b)
                (x < 100 ? behind : ahead) += 1;
        }
    }
    EXPECT_GT(ahead, 20);
    EXPECT_EQ(behind, 0);
}

} // namespace
