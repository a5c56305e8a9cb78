// The effects drawn for real, offscreen: each family leaves its colour where
// it was placed and nowhere else.

#include <gtest/gtest.h>

#include <functional>

#include "EffectsFixture.h"
#include "effects/CollisionEffect.h"
#include "effects/DeathEffect.h"
#include "effects/ParticleEffect.h"
#include "effects/TextPopup.h"

namespace {

class EffectRenderTest : public EffectsFixture {
protected:
    // The view shows world [0, 20] x [0, 20]: 10 pixels a unit.
    static constexpr float kSide = 20.0f;

    void SetUp() override
    {
        EffectsFixture::SetUp();
        viewWorldSquare(0, 0, kSide);
    }

    // How many pixels within `radius` units of world point `at` pass `test`.
    int countNear(cocos2d::Vec2 at, float radius, const std::function<bool(const cocos2d::Color4B&)>& test)
    {
        int count = 0;
        for (float y = at.y - radius; y <= at.y + radius; y += 0.1f)
            for (float x = at.x - radius; x <= at.x + radius; x += 0.1f)
                if (test(worldPixel({x, y}, 0, 0, kSide)))
                    ++count;
        return count;
    }
    void expectOnlyNear(cocos2d::Vec2 at, float radius, const std::function<bool(const cocos2d::Color4B&)>& test,
                        const char* what)
    {
        EXPECT_GT(countNear(at, radius, test), 10) << what << " is missing where it was placed";
        // The quarter of the view across from it stays dark.
        const cocos2d::Vec2 across(at.x < kSide / 2 ? kSide * 0.75f : kSide * 0.25f,
                                   at.y < kSide / 2 ? kSide * 0.75f : kSide * 0.25f);
        EXPECT_EQ(countNear(across, 3.0f, test), 0) << what << " shows up elsewhere";
    }
};

bool bluish(const cocos2d::Color4B& c) { return c.b > 60 && c.r < 30 && c.g < 30; }
bool reddish(const cocos2d::Color4B& c) { return c.r > 60 && c.g < 30 && c.b < 30; }
bool whitish(const cocos2d::Color4B& c) { return c.r > 60 && c.g > 60 && c.b > 60; }
bool pinkish(const cocos2d::Color4B& c) { return c.r > 60 && c.r > c.g + 30; }

TEST_F(EffectRenderTest, MarksShowWhereThingsMetAndDied)
{
    effects()->create<CollisionEffect>(cocos2d::Vec2(5, 5), cocos2d::Vec2(0, 1));
    effects()->create<DeathEffect>(cocos2d::Vec2(15, 15), cocos2d::Vec2(0, 1), 2.0f);
    frames(3, 0.05f); // grown a little, still mostly opaque
    saveFrame(tempDir() + "/marks.png");
    expectOnlyNear({5, 5}, 3.0f, bluish, "the collision mark");
    expectOnlyNear({15, 15}, 4.0f, reddish, "the death mark");
}

TEST_F(EffectRenderTest, ParticlesAndPopupsShowWhereTheyWereMade)
{
    ParticleEmitterProps props;
    props.setMaxParticles(40);
    props.setParticleLifespan(2.0f);
    props.setSpeed(0.5f);
    props.setAngleVariance(360.0f);
    props.setStartParticleSize(1.0f);
    props.setFinishParticleSize(1.0f);
    props.setStartColor(cocos2d::Color4F(1, 1, 1, 1));
    props.setFinishColor(cocos2d::Color4F(1, 1, 1, 1));
    effects()->create<ParticleEffect>(5, props, ParticleEffect::FollowFlags(false, false), cocos2d::Vec2(5, 15), 1,
                                      nullptr);
    effects()->create<TextPopup>(cocos2d::Vec2(15, 5), std::string("+88"), cocos2d::Color4B(149, 47, 92, 255),
                                 cocos2d::Color4B(101, 15, 44, 255));
    frames(8, 0.05f); // the popup near its peak, the fountain going
    saveFrame(tempDir() + "/particles.png");
    expectOnlyNear({5, 15}, 2.5f, whitish, "the particles");
    expectOnlyNear({15, 5}, 3.5f, pinkish, "the popup");
}

} // namespace
