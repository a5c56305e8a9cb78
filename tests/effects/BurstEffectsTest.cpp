// A drone's charge rings, the gravity-burst ring and the burst controller
// it follows.

#include <gtest/gtest.h>

#include <cmath>

#include "EffectsFixture.h"
#include "Sprite.h"
#include "effects/BurstChargeEffect.h"
#include "effects/EffectKinds.h"
#include "effects/GravityBurstController.h"
#include "effects/GravityBurstEffect.h"
#include "world/SpecRegistry.h"

namespace {

// A target whose burst centre is a physics body.
class BodyTarget : public EffectTarget {
public:
    using EffectTarget::EffectTarget;
    void setBody(b2Body* b) { body = b; }
};

class BurstEffectsTest : public EffectsFixture {
protected:
    // The shock wave of the normal microbe's ability, growing evenly.
    static GravityBurstController::Spec burstSpec()
    {
        GravityBurstController::Spec spec;
        spec.burstDuration = 1.0f;
        spec.startRadius = 3.0f;
        spec.burstRadius = 22.0f;
        spec.burstExpandFactor = 1.0f;
        return spec;
    }

    // A controller owned by the test (as an ability owns its own).
    GravityBurstController* makeController(const GravityBurstController::Spec& spec)
    {
        auto* controller = new GravityBurstController(gameDirector.get(), spec);
        controllers.push_back(controller);
        return controller;
    }
    void TearDown() override
    {
        // The effects let go of the controllers first.
        effects()->clear();
        for (GravityBurstController* controller : controllers)
            controller->release();
        EffectsFixture::TearDown();
    }

    // One frame of a run: the controller steps, then the effects update.
    void burstFrame(GravityBurstController* controller, float dt = 1.0f / 60.0f)
    {
        controller->update(nullptr, dt);
        frame(dt);
    }

    int shockwaves() const
    {
        int count = 0;
        for (const auto& sound : played())
            count += sound.first == "shockwave.mp3";
        return count;
    }

    std::vector<GravityBurstController*> controllers;
};

TEST_F(BurstEffectsTest, ChargeRingsFollowTheDroneAndItsCharge)
{
    EffectTarget* drone = makeTarget({4, 5}, 1.5f);
    auto rings = effect<BurstChargeEffect>(effects()->create<BurstChargeEffect>(drone));
    cocos2d::SpriteExt* first = rings->getFirstSprite();
    cocos2d::SpriteExt* second = rings->getSecondSprite();
    for (cocos2d::SpriteExt* ring : {first, second}) {
        EXPECT_EQ(ring->getParent(), layer);
        EXPECT_EQ(ring->getLocalZOrder(), 15);
        EXPECT_EQ(ring->getContentSize(), cocos2d::Size(6, 6)); // four drone radii
        EXPECT_EQ(ring->getColor(), cocos2d::Color3B(0, 0, 255));
        EXPECT_EQ(ring->getPosition(), cocos2d::Vec2(4, 5));
    }

    struct Case {
        float charge;
        int opacity;
        float firstScale, firstRotation, secondScale, secondRotation;
    };
    const Case cases[] = {
        {0.0f, 0, 0.7f, 0.0f, 2.0f, 60.0f},
        {0.5f, 127, 0.85f, 30.0f, 1.5f, 90.0f},
        {1.0f, 255, 1.0f, 60.0f, 1.0f, 120.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charge);
        drone->setPosition(cocos2d::Vec2(c.charge * 10, -2));
        rings->charge = c.charge;
        frame();
        EXPECT_EQ(first->getOpacity(), c.opacity);
        EXPECT_EQ(second->getOpacity(), c.opacity);
        EXPECT_FLOAT_EQ(first->getScaleX(), c.firstScale);
        EXPECT_FLOAT_EQ(first->getRotation(), c.firstRotation);
        EXPECT_FLOAT_EQ(second->getScaleX(), c.secondScale);
        EXPECT_FLOAT_EQ(second->getRotation(), c.secondRotation);
        EXPECT_EQ(first->getPosition(), cocos2d::Vec2(c.charge * 10, -2));
        EXPECT_EQ(second->getPosition(), cocos2d::Vec2(c.charge * 10, -2));
    }
}

TEST_F(BurstEffectsTest, ReleasedChargesBlowUpThenChargeAgainOrGo)
{
    for (bool detach : {false, true}) {
        SCOPED_TRACE(detach ? "detached" : "kept");
        EffectTarget* drone = makeTarget({0, 0});
        const int id = effects()->create<BurstChargeEffect>(drone);
        auto rings = effect<BurstChargeEffect>(id);
        GameObjectEffect::TargetListener* listener = rings->getTargetListener();
        rings->charge = 1.0f;
        frame();

        rings->release(detach);
        EXPECT_TRUE(rings->isReleased());
        // Let go of at once: the drone no longer hears of the effect.
        EXPECT_EQ(drone->hasActionListener(listener), !detach);
        rings->charge = 0.2f;
        frames(20); // 0.33 s: blowing up, not following the charge
        EXPECT_GT(rings->getFirstSprite()->getScaleX(), 5.0f);
        EXPECT_LT(rings->getSecondSprite()->getOpacity(), 255);
        frames(22); // 0.7 s
        if (detach) {
            EXPECT_FALSE(effects()->get(id));
            EXPECT_EQ(rings->getFirstSprite()->getParent(), nullptr);
        } else {
            EXPECT_FALSE(rings->isReleased());
            frame();
            EXPECT_EQ(rings->getFirstSprite()->getOpacity(), 51);
            EXPECT_FLOAT_EQ(rings->getFirstSprite()->getScaleX(), 0.76f);
            // A drone destroyed while charging ends the effect.
            objects()->destroyObject(static_cast<int>(drone->getId()));
            frame();
            EXPECT_FALSE(effects()->get(id));
        }
    }
}

TEST_F(BurstEffectsTest, ControllerGrowsTheBurstAndCentresOnItsOwner)
{
    GravityBurstController::Spec spec = burstSpec();
    spec.name = "";
    spec.burstExpandFactor = 2.0f;
    GravityBurstController* controller = makeController(spec);
    EXPECT_EQ(controller->getRemaining(), 0.0f);
    controller->update(nullptr, 0.25f); // idle: nothing moves
    EXPECT_EQ(controller->getCurrentRadius(), 0.0f);

    controller->startBurst();
    EXPECT_FLOAT_EQ(controller->getRemaining(), 1.0f);
    const float expected[][2] = {{0.0f, 3.0f}, {0.25f, 3.0f + 19.0f / 16.0f}, {0.5f, 7.75f}, {0.75f, 3.0f + 19.0f * 0.5625f}};
    for (const auto& step : expected) {
        controller->update(nullptr, 0.25f);
        EXPECT_FLOAT_EQ(controller->getProgress(), step[0]);
        EXPECT_FLOAT_EQ(controller->getCurrentRadius(), step[1]);
    }
    EXPECT_LE(controller->getRemaining(), 0.0f); // over after four quarter steps
    EXPECT_EQ(controller->getSpec().burstRadius, 22.0f);

    // The first owner's body is the centre, followed as it moves; a later
    // owner is ignored; without a body the owner's spot is kept.
    EffectTarget::Spec targetSpec;
    const int withBodyId = objects()->createObject<BodyTarget>(targetSpec);
    auto* withBody = static_cast<BodyTarget*>(objects()->getObject(withBodyId));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(2.0f, 3.0f);
    withBody->setBody(world->CreateBody(&def));
    EffectTarget* other = makeTarget({-7, -7});
    controller->attach(withBody);
    controller->attach(other);
    EXPECT_TRUE(controller->isAttached(withBody));
    EXPECT_FALSE(controller->isAttached(other));
    EXPECT_EQ(controller->getCenter(), cocos2d::Vec2(2, 3));
    withBody->getBody()->SetTransform(b2Vec2(6.0f, 1.0f), 0.0f);
    EXPECT_EQ(controller->getCenter(), cocos2d::Vec2(6, 1));
    // An owner that goes leaves its last centre behind, even though its
    // body goes before it lets go of the controller.
    controller->update(withBody, 1.0f / 60.0f);
    world->DestroyBody(withBody->getBody());
    withBody->setBody(nullptr);
    controller->detach(withBody);
    EXPECT_EQ(controller->getCenter(), cocos2d::Vec2(6, 1));

    GravityBurstController* still = makeController(spec);
    EffectTarget* bodiless = makeTarget({9, 8});
    still->attach(bodiless);
    bodiless->setPosition(cocos2d::Vec2(0, 0));
    EXPECT_EQ(still->getCenter(), cocos2d::Vec2(9, 8));
}

TEST_F(BurstEffectsTest, ControllerSpecsMakeControllersOnceTheKindIsRegistered)
{
    GravityBurstController::Spec unregistered = burstSpec();
    EXPECT_EQ(unregistered.create(makeTarget({0, 0})), nullptr);
    registerEffectKinds(); // as the program does at start-up
    EffectTarget* owner = makeTarget({1, 2});
    GravityBurstController::Spec spec = burstSpec();
    GameObjectController* made = spec.create(owner);
    auto* controller = dynamic_cast<GravityBurstController*>(made);
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->isAttached(owner));
    EXPECT_EQ(controller->getCenter(), cocos2d::Vec2(1, 2));
    EXPECT_EQ(controller->getSpec().startRadius, 3.0f);
    ControllerMakers::remove<GravityBurstController::Spec>();
}

TEST_F(BurstEffectsTest, RingFadesInBetweenBurstsAndFollowsTheBurst)
{
    GravityBurstController* controller = makeController(burstSpec());
    EffectTarget* owner = makeTarget({5, 5});
    controller->attach(owner);
    const int id = effects()->create<GravityBurstEffect>(controller, 7, GravityBurstEffect::PositionSource(), 1.0f);
    auto ring = effect<GravityBurstEffect>(id);
    cocos2d::SpriteExt* sprite = ring->getSprite();
    EXPECT_EQ(sprite->getParent(), layer);
    EXPECT_EQ(sprite->getLocalZOrder(), 7);
    EXPECT_EQ(sprite->getColor(), cocos2d::Color3B(255, 0, 0));
    EXPECT_FLOAT_EQ(sprite->getContentSize().width, 49.5f); // 22 × 1.125 × 2
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_FLOAT_EQ(ring->getBaseScale(), 3.0f / 22.0f);

    // Charging: (elapsed / charge time)³ of 220, at the starting size.
    burstFrame(controller, 0.5f);
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_EQ(sprite->getOpacity(), 27);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 3.0f / 22.0f);
    EXPECT_EQ(sprite->getPosition(), cocos2d::Vec2(5, 5));
    burstFrame(controller, 0.5f);
    EXPECT_EQ(sprite->getOpacity(), 220);
    burstFrame(controller, 0.5f); // held at full
    EXPECT_EQ(sprite->getOpacity(), 220);
    EXPECT_EQ(shockwaves(), 0);

    // Bursting: the ring follows the controller's radius and fades.
    controller->startBurst();
    burstFrame(controller, 0.25f);
    EXPECT_EQ(shockwaves(), 1);
    EXPECT_EQ(sprite->getOpacity(), 220); // progress 0
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 3.0f / 22.0f);
    burstFrame(controller, 0.25f);
    burstFrame(controller, 0.25f);
    EXPECT_EQ(sprite->getOpacity(), 110); // progress 0.5
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 12.5f / 22.0f);
    // The last step uses up the burst: charging again from nothing.
    burstFrame(controller, 0.25f);
    EXPECT_EQ(shockwaves(), 1); // once per burst, however long it lasts
    EXPECT_EQ(sprite->getOpacity(), 3); // 220 × 0.25³, truncated
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 3.0f / 22.0f);
    controller->startBurst();
    burstFrame(controller, 0.1f);
    EXPECT_EQ(shockwaves(), 2);

    // Its owner ends it; the ring leaves the layer.
    effects()->remove(id);
    frame();
    EXPECT_EQ(sprite->getParent(), nullptr);
}

TEST_F(BurstEffectsTest, RingWithoutChargeTimeOrRadius)
{
    struct Case {
        const char* what;
        float radius;
        float chargeTime;
    };
    const Case cases[] = {{"no charge time", 22.0f, 0.0f}, {"no radius", 0.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GravityBurstController::Spec spec = burstSpec();
        spec.burstRadius = c.radius;
        GravityBurstController* controller = makeController(spec);
        cocos2d::Vec2 placed(-3, 4);
        auto ring = effect<GravityBurstEffect>(effects()->create<GravityBurstEffect>(
            controller, 15, [&placed] { return placed; }, c.chargeTime));
        cocos2d::SpriteExt* sprite = ring->getSprite();
        burstFrame(controller, 0.5f);
        EXPECT_EQ(sprite->isVisible(), c.chargeTime > 0.0f);
        controller->startBurst();
        for (int i = 0; i < 3; ++i) {
            burstFrame(controller, 0.25f);
            EXPECT_TRUE(sprite->isVisible());
            EXPECT_TRUE(std::isfinite(sprite->getScaleX()));
            EXPECT_TRUE(std::isfinite(ring->getBaseScale()));
            // The position source places the ring, not the controller.
            EXPECT_EQ(sprite->getPosition(), placed);
        }
        if (c.radius == 0.0f) {
            EXPECT_EQ(sprite->getScaleX(), 0.0f);
        }
        burstFrame(controller, 0.5f);
        EXPECT_EQ(sprite->isVisible(), c.chargeTime > 0.0f);
        effects()->clear();
    }
}

TEST_F(BurstEffectsTest, RingsAreDrawnWhereTheyBelong)
{
    // 20 world units across the 200-pixel window.
    viewWorldSquare(-10, -10, 20);
    EffectTarget* drone = makeTarget({-5, 0}, 1.0f);
    auto rings = effect<BurstChargeEffect>(effects()->create<BurstChargeEffect>(drone));
    rings->charge = 1.0f;

    GravityBurstController::Spec small = burstSpec();
    small.burstRadius = 3.0f;
    small.startRadius = 3.0f;
    GravityBurstController* right = makeController(small);
    effects()->create<GravityBurstEffect>(right, 15, [] { return cocos2d::Vec2(5, 0); }, 0.0f);
    right->startBurst();
    right->update(nullptr, 0.0f);
    frame(0.0f);
    frame(0.0f);

    // Count blue and red pixels in each half of the window.
    int blueLeft = 0, blueRight = 0, redLeft = 0, redRight = 0;
    for (int y = 0; y < 200; y += 2) {
        for (int x = 0; x < 200; x += 2) {
            const cocos2d::Color4B p = pixelAt(static_cast<float>(x), static_cast<float>(y));
            if (p.b > 60 && p.b > 2 * p.r)
                (x < 100 ? blueLeft : blueRight) += 1;
            if (p.r > 60 && p.r > 2 * p.b)
                (x < 100 ? redLeft : redRight) += 1;
        }
    }
    EXPECT_GT(blueLeft, 20);
    EXPECT_EQ(blueRight, 0);
    EXPECT_GT(redRight, 20);
    EXPECT_EQ(redLeft, 0);
    // Nothing beyond the rings' reach.
    EXPECT_TRUE(colorNear(worldPixel({-5, 8}, -10, -10, 20), cocos2d::Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(colorNear(worldPixel({5, -8}, -10, -10, 20), cocos2d::Color4B(0, 0, 0, 255)));
}

} // namespace
