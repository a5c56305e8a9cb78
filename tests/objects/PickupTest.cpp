// Plasma pickups: their life when nobody comes, collection by the nearest
// collector (never while they appear, reported once), a collector that
// goes away, and a collection on the very last waiting step.

#include "DronesFixture.h"
#include "objects/Pickup.h"

using cocos2d::Vec2;

class PickupTest : public DronesFixture {
protected:
    Pickup* makePickup(Vec2 position, int collectorType = ObjectType::PLAYER)
    {
        Pickup::Spec spec(position);
        spec.collectorType = collectorType;
        return dynamic_cast<Pickup*>(objects()->getObject(spec.create(gameDirector.get())));
    }
    // Steps while the pickup is in `state`; the steps taken.
    int stepsIn(Pickup* pickup, PickupStateId state, int limit = 600)
    {
        const int id = idOf(pickup);
        int n = 0;
        while (n < limit && objects()->getObject(id) && pickup->getStateId() == state) {
            step();
            ++n;
        }
        return n;
    }
};

TEST_F(PickupTest, UncollectedItAppearsWaitsFadesAndGoes)
{
    makePlayer(Vec2(200, 200));
    Pickup* pickup = makePickup(Vec2(0, 0));
    const int id = idOf(pickup);
    int steps = 0;
    while (objects()->getObject(id) && steps < 1000) {
        step();
        ++steps;
    }
    EXPECT_NEAR(steps / 60.0f, 1.25f + 4.0f + 0.33f, 0.05f);
    EXPECT_TRUE(events.collected.empty());
}

TEST_F(PickupTest, APlayerWithinReachCollectsItOnceButNotWhileItAppears)
{
    Player* player = makePlayer(Vec2(5, 0));
    Pickup* pickup = makePickup(Vec2(0, 0));
    step();
    const int appearing = stepsIn(pickup, PickupStateId::APPEAR);
    EXPECT_NEAR((appearing + 1) / 60.0f, 1.25f, 2.0f / 60.0f);
    EXPECT_EQ(pickup->getStateId(), PickupStateId::ALIVE);
    step(); // the first look around
    ASSERT_EQ(pickup->getStateId(), PickupStateId::COLLECTED);
    EXPECT_EQ(pickup->getCollectorId(), idOf(player));
    EXPECT_TRUE(events.collected.empty()) << "reported when the flight ends";
    seconds(1.5f);
    ASSERT_EQ(events.collected.size(), 1u);
    EXPECT_EQ(events.collected[0].second, idOf(player));
    EXPECT_EQ(score("plasma"), 10);
}

TEST_F(PickupTest, TheSmallestIdAmongTheCollectorsTakesIt)
{
    makePlayer(Vec2(200, 200));
    FieldBody* first = makeBody(Vec2(3, 0), ObjectType::DEBRIS);
    FieldBody* second = makeBody(Vec2(-3, 0), ObjectType::DRONE);
    Pickup* pickup = makePickup(Vec2(0, 0), ObjectType::UNKNOWN);
    seconds(1.3f);
    EXPECT_EQ(pickup->getStateId(), PickupStateId::COLLECTED);
    EXPECT_EQ(pickup->getCollectorId(), idOf(first));
    (void)second;
}

TEST_F(PickupTest, WhenItsCollectorGoesItWaitsAgain)
{
    Player* player = makePlayer(Vec2(5, 0));
    Pickup* pickup = makePickup(Vec2(0, 0));
    seconds(1.4f);
    ASSERT_EQ(pickup->getStateId(), PickupStateId::COLLECTED);
    objects()->removeObject(idOf(player));
    step();
    EXPECT_EQ(pickup->getStateId(), PickupStateId::ALIVE);
    EXPECT_EQ(pickup->getBody(), nullptr);
    EXPECT_TRUE(events.collected.empty());
}

TEST_F(PickupTest, CollectedOnItsLastWaitingStepItFliesInRatherThanExpiring)
{
    makePlayer(Vec2(200, 200));
    // How many steps a pickup waits.
    Pickup* first = makePickup(Vec2(0, 0));
    step();
    stepsIn(first, PickupStateId::APPEAR);
    const int waiting = stepsIn(first, PickupStateId::ALIVE);
    ASSERT_EQ(first->getStateId(), PickupStateId::EXPIRED);

    Pickup* pickup = makePickup(Vec2(0, 50));
    step();
    stepsIn(pickup, PickupStateId::APPEAR);
    for (int i = 0; i < waiting - 1; ++i)
        step();
    ASSERT_EQ(pickup->getStateId(), PickupStateId::ALIVE);
    placePlayer(Vec2(3, 50));
    step();
    EXPECT_EQ(pickup->getStateId(), PickupStateId::COLLECTED);
    seconds(1.1f);
    ASSERT_EQ(events.collected.size(), 1u);
}
