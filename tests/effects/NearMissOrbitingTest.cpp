// The near-miss mark and the sprites that orbit an object.

#include <gtest/gtest.h>

#include <cmath>

#include "EffectsFixture.h"
#include "Sprite.h"
#include "effects/NearMissEffect.h"
#include "effects/OrbitingEffect.h"
#include "resources/Images.h"

namespace {

// Checks the near-miss mark and the orbiting sprites against values worked out in the tests.
// Effects are made through the manager, which hands back an id; the tests turn that into a shared
// pointer, so the effect can still be read after the manager has dropped it. Where exact times
// matter the tests call effects()->update directly and draw nothing, while the finish and drawing
// tests go through frame(). Nothing here fixes the angle an orbit starts at, so the expected
// places are worked out from getAngle().
constexpr float kPi = 3.1415927f;

class NearMissOrbitingTest : public EffectsFixture {
protected:
    OrbitingEffect::Spec orbit(float radius, float degreesPerSecond,
                               cocos2d::Color3B tint = cocos2d::Color3B::BLACK)
    {
        return OrbitingEffect::Spec(radius, GFX_SPECIAL_MOVE_SWIRL.getName(), cocos2d::Size(2.6f, 1.0f),
                                    degreesPerSecond, tint);
    }
    // Where the orbit puts the sprite for the effect's current angle.
    static cocos2d::Vec2 onOrbit(const cocos2d::Vec2& centre, float angle, float radius)
    {
        // Angles are in radians, anticlockwise from the +x axis: centre (10, 20), angle pi/2 and
        // radius 4 give (10, 24).
        return centre + cocos2d::Vec2(std::cos(angle), std::sin(angle)) * radius;
    }
};

TEST_F(NearMissOrbitingTest, NearMissMarkStretchesAlongThePassAndFades)
{
    const int id = effects()->create<NearMissEffect>(cocos2d::Vec2(3, -2), kPi / 2);
    auto mark = effect<NearMissEffect>(id);
    cocos2d::SpriteExt* sprite = mark->getSprite();
    EXPECT_EQ(sprite->getParent(), layer);
    EXPECT_EQ(sprite->getLocalZOrder(), 15);
    EXPECT_EQ(sprite->getContentSize(), cocos2d::Size(0.5f, 1.0f));
    EXPECT_EQ(sprite->getPosition(), cocos2d::Vec2(3, -2));
    // The angle goes in as radians, but the engine's rotation is in degrees and clockwise, so pi/2
    // comes out as -90.
    EXPECT_NEAR(sprite->getRotation(), -90.0f, 1e-3f);
    EXPECT_EQ(sprite->getColor(), cocos2d::Color3B(32, 32, 255));
    ASSERT_EQ(played().size(), 1u);
    EXPECT_EQ(played()[0].first, "flyby.mp3");

    // Quarter-second steps: the mark starts a quarter grown, and the update
    // that finds no time left (exactly 0) still draws it, fully stretched
    // and faded out.
    struct Step {
        float t;
        int opacity;
    };
    // The opacities are 255 * (1 - t * t) cut to a whole number: t = 0.5 gives 191.25, so 191, and
    // t = 0.75 gives 111.56, so 111. Quarters are exact as floats, so the time left really reaches
    // 0; steps of 0.1 could miss that update through rounding.
    const Step steps[] = {{0.25f, 239}, {0.5f, 191}, {0.75f, 111}, {1.0f, 0}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.t);
        effects()->update(0.25f);
        // The exponent below 1 makes the growth quick at first: t = 0.25 gives p = 0.33, a scale
        // of 3.3 by 6.6, and t = 1 gives the full 10 by 20.
        const float p = std::pow(step.t, 0.8f);
        EXPECT_FLOAT_EQ(sprite->getScaleX(), p * 10.0f);
        EXPECT_FLOAT_EQ(sprite->getScaleY(), p * 20.0f);
        EXPECT_EQ(sprite->getOpacity(), step.opacity);
        EXPECT_TRUE(effects()->get(id));
    }
    effects()->update(0.25f); // below 0: ends
    effects()->update(0.25f);
    EXPECT_FALSE(effects()->get(id));
    EXPECT_EQ(sprite->getParent(), nullptr);
}

TEST_F(NearMissOrbitingTest, NearMissIsSilentWithSoundEffectsOff)
{
    // SetUp puts the level at 3 before each test, so this 0 doesn't carry over to the next one.
    effectsLevel = 0;
    effects()->create<NearMissEffect>(cocos2d::Vec2(0, 0), 0.0f);
    EXPECT_TRUE(played().empty());
}

TEST_F(NearMissOrbitingTest, OrbitFollowsItsSpeedAndTheAnimatedFactors)
{
    EffectTarget* microbe = makeTarget({10, 20});
    auto part = effect<OrbitingEffect>(effects()->create<OrbitingEffect>(microbe, orbit(4.0f, 90.0f)));
    cocos2d::SpriteExt* sprite = part->getSprite();
    // The sprite hangs beside its target, not under it, so its position is in the same coordinates
    // as the target's and can be compared with centre plus offset.
    EXPECT_EQ(sprite->getParent(), microbe->getParent());
    EXPECT_EQ(sprite->getContentSize(), cocos2d::Size(2.6f, 1.0f));
    EXPECT_GE(part->getAngle(), -kPi);
    EXPECT_LE(part->getAngle(), kPi);

    struct Case {
        const char* what;
        float speedFactor, radiusFactor;
        float turned; // radians over one second
    };
    const Case cases[] = {{"at rest", 1, 1, kPi / 2}, {"stopped", 0, 1, 0}, {"swung out", 1, 2, kPi / 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The player's special move sets the factors from an animator.
        part->addAnimator([c](float, SpecialEffect* effect) {
            auto* self = static_cast<OrbitingEffect*>(effect);
            self->speedFactor = c.speedFactor;
            self->radiusFactor = c.radiusFactor;
            return false;
        });
        // An update of no time lets the animator set the factors without turning the orbit, so the
        // angle read next is a true starting point.
        effects()->update(0.0f);
        const float before = part->getAngle();
        for (int i = 0; i < 4; ++i)
            effects()->update(0.25f);
        // The angle may wrap during the second. A quarter turn then reads as pi/2 - 2 pi = -4.71,
        // which is below -pi, and adding a full turn gives pi/2 back.
        float turned = part->getAngle() - before;
        if (turned < -kPi)
            turned += 2 * kPi;
        EXPECT_NEAR(turned, c.turned, 1e-4f);
        const cocos2d::Vec2 expected = onOrbit({10, 20}, part->getAngle(), 4.0f * c.radiusFactor);
        EXPECT_NEAR(sprite->getPosition().x, expected.x, 1e-4f);
        EXPECT_NEAR(sprite->getPosition().y, expected.y, 1e-4f);
        // The sprite turns with the orbit so that it keeps the same side to the centre: at angle 0
        // its rotation is 90, at pi/2 it is 0. 57.29578 is degrees per radian.
        EXPECT_NEAR(sprite->getRotation(), 90.0f - part->getAngle() * 57.29578f, 1e-3f);
    }

    // However long it runs, the angle stays within a turn either way.
    part->speedFactor = 1.0f;
    // Each step turns 63 degrees, so the 500 steps make 87.5 turns and the angle has to wrap many
    // times.
    for (int i = 0; i < 500; ++i) {
        effects()->update(0.7f);
        ASSERT_GT(part->getAngle(), -2 * kPi);
        ASSERT_LT(part->getAngle(), 2 * kPi);
    }
}

TEST_F(NearMissOrbitingTest, OrbitLooksFollowTheDirectionAndTint)
{
    EffectTarget* microbe = makeTarget({0, 0});
    struct Case {
        float speed;
        cocos2d::Color3B tint;
        bool mirrored;
        cocos2d::Color3B colour;
    };
    // A black tint stands for no tint, and the sprite stays white. A positive speed flips the
    // image on both axes: the mirrored rect starts at (1, 1) and runs backwards.
    const Case cases[] = {
        {90.0f, cocos2d::Color3B::BLACK, true, cocos2d::Color3B::WHITE},
        {-90.0f, cocos2d::Color3B(0, 200, 0), false, cocos2d::Color3B(0, 200, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        auto part = effect<OrbitingEffect>(effects()->create<OrbitingEffect>(microbe, orbit(3.0f, c.speed, c.tint)));
        const cocos2d::Rect mirror(1, 1, -1, -1);
        EXPECT_EQ(part->getSprite()->getUVRect().equals(mirror), c.mirrored);
        EXPECT_EQ(part->getSprite()->getColor(), c.colour);
    }
}

TEST_F(NearMissOrbitingTest, FinishedOrbitLeavesNothingOnItsTarget)
{
    EffectTarget* microbe = makeTarget({0, 0});
    const int microbeId = static_cast<int>(microbe->getId());
    const int id = effects()->create<OrbitingEffect>(microbe, orbit(3.0f, 80.0f));
    auto part = effect<OrbitingEffect>(id);
    // The listener is taken while the effect is running, since it is needed below to ask the
    // target whether it is still registered. The shared pointer keeps the effect, and with it this
    // pointer, valid until the reset.
    GameObjectEffect::TargetListener* listener = part->getTargetListener();
    cocos2d::SpriteExt* sprite = part->getSprite();
    frame();
    part->finish();
    frame();
    EXPECT_FALSE(effects()->get(id));
    EXPECT_EQ(sprite->getParent(), nullptr);
    EXPECT_FALSE(microbe->hasActionListener(listener));
    // The manager has dropped the effect by now, so this gives up the test's own hold before the
    // target is destroyed. A listener left on the target would be called after its effect was
    // gone.
    part.reset();
    // Later events of the microbe reach no freed effect.
    EXPECT_TRUE(objects()->destroyObject(microbeId));
    frame();
}

TEST_F(NearMissOrbitingTest, MarksAndOrbitsAreDrawnWhereTheyBelong)
{
    viewWorldSquare(-10, -10, 20);
    effects()->create<NearMissEffect>(cocos2d::Vec2(-5, 0), 0.0f);
    EffectTarget* microbe = makeTarget({5, 0});
    OrbitingEffect::Spec spec(3.0f, GFX_SPECIAL_MOVE_SWIRL.getName(), cocos2d::Size(3, 3), -90.0f,
                              cocos2d::Color3B(0, 255, 0));
    auto part = effect<OrbitingEffect>(effects()->create<OrbitingEffect>(microbe, spec));
    // frame() draws first and updates the effects afterwards, so the second frame is the one that
    // shows what the first update set. With no time passing, the drawn angle is still the one
    // getAngle() returns below.
    frame(0.0f);
    frame(0.0f);

    auto count = [this](cocos2d::Vec2 centre, float half, auto test) {
        int found = 0;
        for (float y = centre.y - half; y <= centre.y + half; y += 0.2f)
            for (float x = centre.x - half; x <= centre.x + half; x += 0.2f)
                found += test(worldPixel({x, y}, -10, -10, 20));
        return found;
    };
    // Comparing channels with each other, not with fixed limits, keeps the test valid for a partly
    // faded sprite, as fading over a dark background dims all channels alike.
    auto blue = [](cocos2d::Color4B p) { return p.b > 60 && p.b > 2 * p.r && p.b > 2 * p.g; };
    auto green = [](cocos2d::Color4B p) { return p.g > 60 && p.g > 2 * p.r && p.g > 2 * p.b; };
    // The near-miss mark, a quarter grown: about 1.6 by 6.6 units.
    EXPECT_GT(count(cocos2d::Vec2(-5, 0), 1.0f, blue), 10);
    // Unrotated, the mark reaches about 3.3 units up from its centre, and this square starts 5
    // units up.
    EXPECT_EQ(count(cocos2d::Vec2(-5, 6), 1.0f, blue), 0);
    // The orbiting part on its circle, and not on the far side of it.
    const cocos2d::Vec2 at = onOrbit({5, 0}, part->getAngle(), 3.0f);
    // Half a turn on is 6 units away across the circle, well clear of a sprite 3 units wide.
    const cocos2d::Vec2 opposite = onOrbit({5, 0}, part->getAngle() + kPi, 3.0f);
    EXPECT_GT(count(at, 1.5f, green), 5);
    EXPECT_EQ(count(opposite, 0.8f, green), 0);
}

} // namespace
