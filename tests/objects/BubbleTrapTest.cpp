// Bubble traps: the pop (once, strictly above the threshold, by anything),
// the drones it asks the kind registry to make and how it places, wakes
// and pushes them, their life limit across restarts, and its damage.

#include <box2d/box2d.h>

#include "HazardsFixture.h"
#include "objects/BubbleTrap.h"

using cocos2d::Vec2;


class BubbleTrapTest : public HazardsFixture {
protected:
    void SetUp() override
    {
        HazardsFixture::SetUp();
        registerObjectKind<ProbeDrone>();
    }
    void TearDown() override
    {
        HazardsFixture::TearDown();
        ObjectMakers::remove<DroneSpec>();
        registerObjectKinds(); // the game's own drones again, where they exist
    }

    BubbleTrapSpec* trapSpec(const std::string& keys)
    {
        return loadEntry<BubbleTrapSpec>(R"({"type": "BUBBLE_TRAP", "x": 10, "y": -20, "droneType": "MINE", )" + keys
                                         + "}");
    }
    std::vector<ProbeDrone*> drones()
    {
        std::vector<ProbeDrone*> found;
        for (const auto& entry : objects()->getObjects())
            if (auto* drone = dynamic_cast<ProbeDrone*>(entry.second))
                found.push_back(drone);
        return found;
    }
    static Vec2 velocityOf(GameObject* object)
    {
        const b2Vec2 v = object->getBody()->GetLinearVelocity();
        return Vec2(v.x, v.y);
    }
};

TEST_F(BubbleTrapTest, PoppingReleasesItsDronesSwitchedOnAndPushedOutward)
{
    BubbleTrapSpec* spec = trapSpec(R"("count": 3, "ruptureThreshold": 10)");
    ASSERT_NE(spec, nullptr);
    ASSERT_NE(spec->droneSpec, nullptr);
    const int id = spec->create(gameDirector.get());
    auto* trap = object<BubbleTrap>(id);
    ASSERT_NE(trap, nullptr);
    const float r = spec->droneSpec->getBoundingRadius();
    EXPECT_FLOAT_EQ(trap->getRadius(), BubbleTrapSpec::innerRadiusFor(3, r));
    EXPECT_FLOAT_EQ(BubbleTrapSpec::innerRadiusFor(0, r), 2.0f * r);
    const Vec2 centre = trap->getPosition();

    trap->onContact(nullptr, 0, ObjectType::PLAYER, Vec2(6, -4), Vec2()); // exactly 10: holds
    EXPECT_FALSE(trap->isPopped());
    trap->retain();
    trap->onContact(nullptr, 0, ObjectType::DEBRIS, Vec2(6, -4.0001f), Vec2());
    trap->onContact(nullptr, 0, ObjectType::DEBRIS, Vec2(30, 0), Vec2()); // a second hit in the same update
    EXPECT_TRUE(trap->isPopped());
    EXPECT_EQ(trap->getChildrenCount(), 0u);
    trap->release();
    EXPECT_EQ(objects()->getObject(id), nullptr);
    EXPECT_EQ(score(ScoreCategory::BUBBLE_POP), 50);

    const std::vector<ProbeDrone*> released = drones();
    ASSERT_EQ(released.size(), 3u);
    int pushed = 0;
    for (ProbeDrone* drone : released) {
        EXPECT_FALSE(drone->bornEnabled);
        EXPECT_TRUE(drone->enabled);
        EXPECT_FLOAT_EQ(drone->activationDelay, 0.8f);
        EXPECT_TRUE(drone->lifeLimits.empty());
        const Vec2 offset = drone->getPosition() - centre;
        if (offset.length() < 0.01f) {
            EXPECT_EQ(velocityOf(drone), Vec2::ZERO); // the centre one stays
        } else {
            ++pushed;
            // An impulse of 20 away from the centre.
            const Vec2 v = velocityOf(drone);
            EXPECT_NEAR(v.getNormalized().dot(offset.getNormalized()), 1.0f, 1e-3f);
            EXPECT_NEAR(v.length() * drone->getBody()->GetMass(), BubbleTrap::kReleaseImpulse, 1e-3f);
        }
    }
    EXPECT_EQ(pushed, 2);
}

TEST_F(BubbleTrapTest, EveryReleasedDroneCarriesOneLifeLimitAfterRestarts)
{
    BubbleTrapSpec* spec = trapSpec(R"("count": 4, "ruptureThreshold": 10, "lifeLimit": 5)");
    ASSERT_NE(spec, nullptr);
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        // A restart empties the arena and makes its objects anew from the same descriptions.
        objects()->clear();
        auto* trap = object<BubbleTrap>(spec->create(gameDirector.get()));
        trap->pop();
        const std::vector<ProbeDrone*> released = drones();
        ASSERT_EQ(released.size(), 4u);
        for (ProbeDrone* drone : released)
            EXPECT_EQ(drone->lifeLimits, std::vector<float>{5.0f});
    }
}

TEST_F(BubbleTrapTest, SmallCountsAndDestructionWithoutAPop)
{
    struct Case {
        int count;
        size_t released;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        objects()->clear();
        gameDirector->getScoreboard()->reset();
        auto* trap = object<BubbleTrap>(
            trapSpec(R"("ruptureThreshold": 10, "count": )" + std::to_string(c.count))->create(gameDirector.get()));
        trap->pop();
        EXPECT_EQ(drones().size(), c.released);
        EXPECT_EQ(score(ScoreCategory::BUBBLE_POP), 50);
    }
    // Destroyed by a command, a trap releases nothing and scores nothing.
    objects()->clear();
    gameDirector->getScoreboard()->reset();
    const int id = trapSpec(R"("count": 3, "ruptureThreshold": 10)")->create(gameDirector.get());
    EXPECT_TRUE(objects()->destroyObject(id));
    EXPECT_EQ(objects()->getObject(id), nullptr);
    EXPECT_TRUE(drones().empty());
    EXPECT_EQ(score(ScoreCategory::BUBBLE_POP), 0);
}

TEST_F(BubbleTrapTest, ItPopsWhenThePlayerRamsIt)
{
    auto* trap = object<BubbleTrap>(trapSpec(R"("count": 3, "ruptureThreshold": 10)")->create(gameDirector.get()));
    const Vec2 at = trap->getPosition();
    FieldBody* player = makeBody(at + Vec2(-15, 0), ObjectType::PLAYER);
    player->getBody()->SetLinearVelocity(b2Vec2(30, 0));
    play(60);
    EXPECT_EQ(drones().size(), 3u);
    EXPECT_EQ(score(ScoreCategory::BUBBLE_POP), 50);
}

TEST_F(BubbleTrapTest, SpikyTrapsHurtPlainOnesHurtOnlyDrones)
{
    struct Case {
        const char* spiky;
        int otherType;
        int damage;
    };
    const Case cases[] = {{"true", ObjectType::DRONE, 1000},
                          {"true", ObjectType::PLAYER, 1},
                          {"false", ObjectType::DRONE, 2},
                          {"false", ObjectType::PLAYER, 0}};
    for (const Case& c : cases) {
        auto* trap = object<BubbleTrap>(
            trapSpec(std::string(R"("count": 3, "ruptureThreshold": 10, "isSpiky": )") + c.spiky)
                ->create(gameDirector.get()));
        EXPECT_EQ(trap->getContactDamage(c.otherType), c.damage) << c.spiky << " " << c.otherType;
    }
}
