// Particle effects: stepped only by the effects, following their target,
// ending softly; and the controller that keeps far systems quiet.

#include <gtest/gtest.h>

#include "EffectsFixture.h"
#include "ParticleSystem.h"
#include "effects/ParticleEffect.h"
#include "effects/ParticleVisibilityController.h"

namespace {

// Runs particle effects through their life: how they are stepped, how they follow a target and how
// they end, and then tests the visibility controller on bare particle systems. The props built
// here feed both. A particle's life is the lifespan give or take the variance, whose sign doesn't
// matter, so the defaults allow up to 2 seconds. The effect tests use frame(), which runs the
// engine and then the effects, because the systems move on only in the effects update.
ParticleEmitterProps fountain(float life = 1.5f, float lifeVariance = -0.5f)
{
    ParticleEmitterProps props;
    props.setMaxParticles(50);
    props.setParticleLifespan(life);
    props.setParticleLifespanVariance(lifeVariance);
    props.setSpeed(2.0f);
    props.setStartParticleSize(1.0f);
    props.setStartColor(cocos2d::Color4F(1, 1, 1, 1));
    return props;
}

using ParticleEffectTest = EffectsFixture;

TEST_F(ParticleEffectTest, ItEndsSoftlyAfterTheLongestParticleLife)
{
    const int id = effects()->create<ParticleEffect>(3, fountain(1.5f, -0.5f), ParticleEffect::FollowFlags(false, false),
                                                     cocos2d::Vec2(4, 5), 1, nullptr);
    auto particles = effect<ParticleEffect>(id);
    cocos2d::ParticleSystemQuad* system = particles->getParticleSystem();
    EXPECT_EQ(system->getParent(), layer);
    EXPECT_EQ(system->getLocalZOrder(), 3);
    EXPECT_EQ(system->getPosition(), cocos2d::Vec2(4, 5));
    EXPECT_EQ(system->getPositionType(), cocos2d::ParticleSystem::PositionType::RELATIVE);

    // The engine's frames don't move it: only the effects update does.
    advance(10);
    EXPECT_EQ(system->getParticleCount(), 0);
    // Three seconds is longer than any particle lives, so the system is well under way when it is
    // told to finish.
    frames(30, 0.1f);
    EXPECT_GT(system->getParticleCount(), 0);

    particles->finish();
    EXPECT_FALSE(system->isActive());
    EXPECT_FLOAT_EQ(particles->getTimeLeft(), 2.0f) << "life 1.5 plus |-0.5|";
    frames(5, 0.1f);
    // Finished again half-way: the wait starts over, still one removal.
    particles->finish();
    // The second finish came with 1.5 s left and set the wait back to 2. These frames add up to
    // 1.9 s, a whole step short of the end, so float rounding can't tip the result.
    frames(19, 0.1f);
    EXPECT_TRUE(effects()->get(id)) << "1.9 s after the second finish";
    // Three more frames make 2.2 s, which leaves room for rounding and for the frame in which an
    // ended effect is dropped.
    frames(3, 0.1f);
    EXPECT_FALSE(effects()->get(id));
    EXPECT_EQ(system->getParent(), nullptr);
}

TEST_F(ParticleEffectTest, ItFollowsItsTargetUntilItStops)
{
    EffectTarget* drone = makeTarget({2, 3});
    drone->setRotation(0.0f);
    const int following = effects()->create<ParticleEffect>(5, fountain(), drone);
    // The first flag is for position and the second for rotation: this one turns with the drone
    // but stays where it is.
    const int still = effects()->create<ParticleEffect>(5, fountain(), ParticleEffect::FollowFlags(false, true),
                                                        cocos2d::Vec2(9, 9), 0, drone);
    auto follower = effect<ParticleEffect>(following);
    auto stayer = effect<ParticleEffect>(still);
    frame();
    EXPECT_EQ(follower->getParticleSystem()->getPosition(), cocos2d::Vec2(2, 3));
    EXPECT_FLOAT_EQ(follower->getParticleSystem()->getAngle(), -90.0f) << "a target at 0 degrees emits at -90";
    // With a target the system is not placed at the given position, nor moved.
    EXPECT_EQ(stayer->getParticleSystem()->getPosition(), cocos2d::Vec2::ZERO);

    drone->setPosition(7, 1);
    drone->setRotation(30.0f);
    frame();
    EXPECT_EQ(follower->getParticleSystem()->getPosition(), cocos2d::Vec2(7, 1));
    // The emission angle is -90 minus the target's rotation, as the engine turns nodes clockwise
    // but measures emission anticlockwise: 30 degrees gives -120.
    EXPECT_FLOAT_EQ(follower->getParticleSystem()->getAngle(), -120.0f);
    EXPECT_FLOAT_EQ(stayer->getParticleSystem()->getAngle(), -120.0f);

    // The target's destruction ends both; the particles die out where they are.
    ASSERT_TRUE(objects()->destroyObject(static_cast<int>(drone->getId())));
    // No frame has run since the destruction, so the stop comes from the target's own event and
    // not from a later update.
    EXPECT_TRUE(follower->isStopping());
    drone->setPosition(0, 0);
    frame();
    EXPECT_EQ(follower->getParticleSystem()->getPosition(), cocos2d::Vec2(7, 1));
}

TEST_F(ParticleEffectTest, FarSystemsStopAndHideAndComeBackFromTheStart)
{
    viewWorldSquare(0, 0, 20); // the view is [0, 20] x [0, 20]
    struct Case {
        const char* what;
        // Each is half the side of a square around the system, which counts as in reach when it
        // overlaps the view.
        float active, visible; // the two radii
        cocos2d::Vec2 position;
        bool wasActive, wasVisible;
        bool active_, visible_; // after one update
    };
    // At (27, 10) the active square spans x 17 to 37 and meets the view, while the visible one, 25
    // to 29, does not. At (26, 10) it is the other way round: 24 to 28 misses and 18 to 34 meets.
    // In the last case neither square meets the view, yet the system stays shown: with the larger
    // active square out of reach, visibility is left as it was.
    const Case cases[] = {
        {"in view: nothing changes", 5, 5, {10, 10}, true, true, true, true},
        {"out of reach of the view: stopped and hidden", 5, 5, {40, 40}, true, true, false, false},
        {"near but not seen: emits, hidden", 10, 2, {27, 10}, true, true, true, false},
        {"back in view: restarted and shown", 5, 5, {10, 10}, false, false, true, true},
        {"active square smaller than the visible one: stopped, still shown", 2, 8, {26, 10}, true, true, false, true},
        {"active square larger, out of reach: visibility keeps its last value", 8, 2, {40, 40}, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The system is built straight from the props' dictionary, with no ParticleEffect around
        // it, so only the controller can stop or hide it.
        auto* system = cocos2d::ParticleSystemQuad::create(fountain().dictionary);
        layer->addChild(system);
        system->setPosition(c.position);
        // A new system emits from the start, so only the stopped cases need a call. The state is
        // set before the controller is built, so that the controller finds it in place.
        if (!c.wasActive)
            system->stopSystem();
        system->setVisible(c.wasVisible);
        ParticleVisibilityController controller(system, layer, c.active, c.visible);
        controller.update();
        EXPECT_EQ(controller.isActive(), c.active_);
        EXPECT_EQ(system->isActive(), c.active_);
        EXPECT_EQ(controller.isVisible(), c.visible_);
        EXPECT_EQ(system->isVisible(), c.visible_);
        system->removeFromParentAndCleanup(true);
    }
}

} // namespace
