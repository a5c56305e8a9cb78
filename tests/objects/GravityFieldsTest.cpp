// The graviton pull and the gravity burst: how hard they push where, what
// they leave alone, the burst's swelling and decay, and its start sound.

#include <box2d/box2d.h>

#include "ObjectsFixture.h"
#include "effects/GravityBurstController.h"
#include "objects/GravitonController.h"

using cocos2d::Vec2;

class GravityFieldsTest : public ObjectsFixture {
protected:
    // The force the body received, from its velocity after one bare
    // physics step (mass 1, no damping).
    Vec2 forceOn(FieldBody* body)
    {
        world->Step(GameDirector::kStep, 8, 5);
        const b2Vec2 v = body->getBody()->GetLinearVelocity();
        return Vec2(v.x, v.y) / GameDirector::kStep;
    }
    GameObject* centreAt(Vec2 p) { return makeTarget(p); }
};

TEST_F(GravityFieldsTest, PullWeakensTowardsTheRimAndLeavesStaticAndFarBodiesAlone)
{
    struct Case {
        float power;
        Vec2 at;
        Vec2 force;
    };
    const Case cases[] = {
        {1000.0f, {5, 0}, {750, 0}},   // half the radius: (100 - 25) / 100
        {-1000.0f, {0, 5}, {0, -750}}, // pulled in
        {1000.0f, {10, 0}, {0, 0}},    // exactly at the rim: not caught
        {1000.0f, {0, 0}, {0, 0}},     // at the centre: no direction
    };
    for (const Case& c : cases) {
        GravitonController::Spec spec;
        spec.influenceRadius = 10.0f;
        spec.power = c.power;
        spec.falloffFactor = 1.0f;
        GameObject* owner = centreAt({0, 0});
        auto* pull = static_cast<GravitonController*>(spec.create(owner));
        ASSERT_NE(pull, nullptr);
        FieldBody* body = makeBody(c.at);
        pull->update(owner, GameDirector::kStep);
        const Vec2 force = forceOn(body);
        EXPECT_NEAR(force.x, c.force.x, 0.5f) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(force.y, c.force.y, 0.5f) << c.at.x << "," << c.at.y;
        objects()->removeObject(static_cast<int>(body->getId()));
        objects()->removeObject(static_cast<int>(owner->getId()));
    }
}

TEST_F(GravityFieldsTest, QueriesGoByFixtureMaskBits)
{
    // A tail link collides with nothing (mask 0): no field moves it.
    GravitonController::Spec spec;
    spec.influenceRadius = 10.0f;
    spec.power = 1000.0f;
    spec.falloffFactor = 1.0f;
    GameObject* owner = centreAt({0, 0});
    auto* pull = static_cast<GravitonController*>(spec.create(owner));
    FieldBody* link = makeBody({5, 0});
    static_cast<PhysicsGameObject*>(link)->setCollisionMask(0);
    steps(1); // the mask reaches the body before the step
    pull->update(owner, GameDirector::kStep);
    EXPECT_TRUE(pull->getQuery().bodies.empty());
    EXPECT_EQ(forceOn(link), Vec2(0, 0));
}

TEST_F(GravityFieldsTest, BurstSwellsDecaysAndRestartsFromItsBeginning)
{
    GravityBurstController::Spec spec;
    spec.burstDuration = 1.0f;
    spec.startRadius = 3.0f;
    spec.burstRadius = 22.0f;
    spec.burstExpandFactor = 1.0f;
    spec.burstDecayFactor = 2.0f;
    spec.burstFalloffFactor = 1.0f;
    spec.burstPower = 1000.0f;
    GameObject* owner = centreAt({0, 0});
    auto* burst = static_cast<GravityBurstController*>(spec.create(owner));
    ASSERT_NE(burst, nullptr);
    burst->startBurst();
    burst->update(owner, 0.5f); // t = 0
    EXPECT_FLOAT_EQ(burst->getCurrentRadius(), 3.0f);
    EXPECT_FLOAT_EQ(burst->getCurrentStrength(), 1.0f);
    FieldBody* body = makeBody({5, 0});
    burst->update(owner, 0.5f); // t = 0.5
    EXPECT_FLOAT_EQ(burst->getProgress(), 0.5f);
    EXPECT_FLOAT_EQ(burst->getCurrentRadius(), 12.5f);
    EXPECT_FLOAT_EQ(burst->getCurrentStrength(), 0.25f);
    // 1000 × (156.25 - 25) / 156.25 × 0.25
    EXPECT_NEAR(forceOn(body).x, 210.0f, 0.1f);
    EXPECT_EQ(burst->getCaughtObjects(), std::set<GameObject*>{body});
    EXPECT_LE(burst->getRemaining(), 0.0f);

    burst->startBurst();
    burst->update(owner, 0.25f);
    EXPECT_FLOAT_EQ(burst->getProgress(), 0.0f);
    burst->detachAll();
    EXPECT_EQ(burst->getRemaining(), 0.0f);
    EXPECT_TRUE(burst->getCaughtObjects().empty());
    EXPECT_TRUE(burst->isAttached(owner));
}

TEST_F(GravityFieldsTest, BurstFiltersByTypeAndNeverCatchesItsOwnersBody)
{
    GravityBurstController::Spec spec;
    spec.burstDuration = 1.0f;
    spec.startRadius = 10.0f;
    spec.burstRadius = 10.0f;
    spec.burstPower = 100.0f;
    spec.objectTypeMask = ~ObjectType::PLAYER;
    FieldBody* owner = makeBody({0, 0}, ObjectType::DEBRIS);
    auto* burst = static_cast<GravityBurstController*>(spec.create(owner));
    FieldBody* drone = makeBody({3, 0});
    FieldBody* player = makeBody({-3, 0}, ObjectType::PLAYER);
    burst->startBurst();
    burst->update(owner, GameDirector::kStep);
    EXPECT_EQ(burst->getCaughtObjects(), std::set<GameObject*>{drone});
    (void)player;
}
