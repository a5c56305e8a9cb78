/*
 * Moves drone bodies by hand around a player at rest and runs the proximity tracker one fixed step
 * at a time, then reads what that earned from the scoreboard, the tracker and the effects manager.
 * One director, built anew for each test, hands out these parts, so scores, combo and accumulator
 * carry over within a test but not between tests. No test steps the physics world: a drone stands
 * where it was last placed, and each tracker update counts as one frame.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include <box2d/box2d.h>

#include "GameplayFixture.h"
#include "effects/NearMissEffect.h"
#include "effects/SpecialEffectsManager.h"
#include "gameplay/GameWorldLayer.h"
#include "gameplay/ProximityTracker.h"
#include "gameplay/Scoreboard.h"
#include "world/GameObjectManager.h"

namespace {

// A drone as far as the tracker cares: a DRONE body that can be stunned.
class DroneProbe : public PhysicsGameObject {
public:
    class Spec : public PhysicsGameObject::Spec {
    public:
        int create(GameDirector* director) const override { return ObjectMakers::make(*this, director, 0); }
    };
    DroneProbe(GameDirector* director, const Spec& spec)
        : PhysicsGameObject(director, ObjectType::DRONE, ObjectTrait::DESTROYABLE | ObjectTrait::STUNABLE, spec)
    {
    }
    bool isStunned() override { return stunned; }
    // Written straight by the tests; code that holds the drone as a game object sees it through
    // isStunned().
    bool stunned = false;
};

// The comma expression runs the registration for its side effect and leaves true in the constant,
// so the kind is known before a test asks the object manager for a DroneProbe.
const bool droneProbeRegistered = (registerObjectKind<DroneProbe>(), true);

class ProximityTest : public GameplayFixture {
protected:
    void SetUp() override
    {
        GameplayFixture::SetUp();
        world = std::make_unique<b2World>(b2Vec2(0, 0));
        layer = GameWorldLayer::create();
        // create() returns an autoreleased layer and no scene takes this one in, so the fixture
        // needs its own reference, given back in TearDown.
        layer->retain();
        gameDirector = std::make_unique<GameDirector>();
        gameDirector->init(nullptr, layer, world.get());
        ProbeObject::Spec player = probeSpec(0);
        giveCircle(player, 1.0f, false);
        player.type = ObjectType::PLAYER;
        gameDirector->setPlayer(manager()->createObject<ProbeObject>(player));
    }
    void TearDown() override
    {
        // The director goes first: its objects have bodies in the world and it was given plain
        // pointers to both world and layer, so these two must outlive it.
        gameDirector.reset();
        cocos2d::safeRelease(layer);
        world.reset();
        GameplayFixture::TearDown();
    }

    GameObjectManager* manager() const { return gameDirector->getObjectManager(); }
    ProximityTracker* tracker() const { return gameDirector->getProximityTracker(); }
    Scoreboard* scores() const { return gameDirector->getScoreboard(); }

    DroneProbe* addDrone(float x)
    {
        DroneProbe::Spec spec;
        spec.position = cocos2d::Vec2(x, 0);
        // With the player's radius of 1, this radius makes the gap between the surfaces x - 1.5
        // for a drone on the right: 1 at x = 2.5 and 3 at x = 4.5.
        spec.addCircleFixture(0.5f, cocos2d::Color4B::WHITE, FixtureParams());
        spec.dynamic = true;
        return static_cast<DroneProbe*>(manager()->getObject(manager()->createObject<DroneProbe>(spec)));
    }
    // Sets the body's position at once, without a velocity or a world step, so a test decides the
    // distance the tracker sees in each frame.
    void place(DroneProbe* drone, float x) { drone->getBody()->SetTransform(b2Vec2(x, 0), 0); }

    // Flies the drone from x = 10 in to 2.5 (a surface distance of 1) and
    // back out to 10, one tracker frame per half unit; the near-miss points
    // scored on the way.
    int flyBy(DroneProbe* drone, float closest = 2.5f)
    {
        // The difference is returned rather than the score, so flights can follow one another in a
        // test.
        const int before = scores()->getScore(ScoreCategory::NEAR_MISSES);
        for (float x = 10.0f; x > closest; x -= 0.5f) {
            place(drone, x);
            tracker()->update(GameDirector::kStep);
        }
        // The way in stops one step short of the closest point, so that point is visited once.
        // With the default that is 15 frames in (10 to 3) and 16 out (2.5 to 10).
        for (float x = closest; x <= 10.0f; x += 0.5f) {
            place(drone, x);
            tracker()->update(GameDirector::kStep);
        }
        return scores()->getScore(ScoreCategory::NEAR_MISSES) - before;
    }

    std::unique_ptr<b2World> world;
    GameWorldLayer* layer = nullptr;
    std::unique_ptr<GameDirector> gameDirector;
};

TEST_F(ProximityTest, OneDroneCloseByPaysAPointEveryTwentyFrames)
{
    addDrone(8.0f);
    int firstPointFrame = 0;
    // Stops at the first point; 41 frames is only a cap that keeps a tracker that pays nothing
    // from looping on.
    for (int frame = 1; frame <= 41 && firstPointFrame == 0; ++frame) {
        tracker()->update(GameDirector::kStep);
        if (scores()->getScore(ScoreCategory::PROXIMITY) > 0)
            firstPointFrame = frame;
    }
    // One drone adds 1 squared x 0.05 a frame, so the sum reaches a whole point on the 20th frame.
    EXPECT_EQ(firstPointFrame, 20);
    EXPECT_EQ(scores()->getScore(ScoreCategory::PROXIMITY), 1);
    // Three drones earn 3 squared x 0.05 a frame; one far away earns nothing.
    addDrone(5.0f);
    addDrone(-5.0f);
    addDrone(40.0f);
    // The drone at 8 is still there, so with those at 5 and -5 three count: 9 x 0.05 = 0.45. A
    // fourth in range would have made it 0.8.
    const float before = tracker()->getAccumulator();
    tracker()->update(GameDirector::kStep);
    EXPECT_NEAR(tracker()->getAccumulator() - before, 0.45f, 1e-5f);
}

TEST_F(ProximityTest, NearMissesPayMoreWithinTheCombo)
{
    DroneProbe* first = addDrone(10.0f);
    EXPECT_EQ(flyBy(first), 50);
    // The stat counts near misses while the score holds their points, hence 1 here against 50
    // above.
    EXPECT_FLOAT_EQ(scores()->getStat(ScoreStat::NEAR_MISSES), 1.0f);
    // The first flight ended at x = 10, still inside the box, so this one belongs to the same
    // stay.
    EXPECT_EQ(flyBy(first), 0) << "one near miss per stay in the box";
    // Moved far out so that the drones that follow are measured alone.
    place(first, 40.0f);

    DroneProbe* second = addDrone(10.0f);
    EXPECT_EQ(flyBy(second), 100) << "within the combo";
    place(second, 40.0f);

    // A pass that never comes within 2.5 of the surface scores nothing.
    DroneProbe* wide = addDrone(10.0f);
    EXPECT_EQ(flyBy(wide, 4.5f), 0);
    place(wide, 40.0f);

    // Four seconds without a near miss end the combo.
    for (int i = 0; i < 250; ++i)
        tracker()->update(GameDirector::kStep);
    EXPECT_FLOAT_EQ(tracker()->getComboMultiplier(), 1.0f);
    DroneProbe* third = addDrone(10.0f);
    EXPECT_EQ(flyBy(third), 50);
}

// Two drones pass on either side in the same frames, the later one's body
// at a lower address than the earlier one's (it takes the place a removed
// drone's body left): their near misses come in the order the drones were
// made, whichever address each body got.
TEST_F(ProximityTest, NearMissesOfOneFrameComeInTheOrderTheDronesWereMade)
{
    DroneProbe* gone = addDrone(40.0f);
    DroneProbe* first = addDrone(40.0f);
    // Removing the oldest drone frees a body block below the one of `first`; Box2D's block
    // allocator hands a freed block out again, so the next body lands there.
    manager()->removeObject(static_cast<int>(gone->getId()));
    DroneProbe* second = addDrone(40.0f);
    ASSERT_LT(first->getId(), second->getId());
    // Checks the set-up itself: with the addresses the other way round, sorting by address would
    // give the same order as sorting by age and the test would prove nothing.
    ASSERT_LT(reinterpret_cast<uintptr_t>(second->getBody()), reinterpret_cast<uintptr_t>(first->getBody()))
        << "the later drone's body should lie lower in memory";

    // Reading the next id doesn't use it up, so the first effect made from here on gets `before`
    // and the second `before` + 1.
    const uint32_t before = SpecialEffect::nextId();
    for (float x = 10.0f; x > 2.5f; x -= 0.5f) {
        place(first, x);
        // Mirrored positions give both drones the same distance in each frame, so their near
        // misses fall due together, and the sign of x later tells whose mark is whose.
        place(second, -x);
        tracker()->update(GameDirector::kStep);
    }
    for (float x = 2.5f; x <= 10.0f; x += 0.5f) {
        place(first, x);
        place(second, -x);
        tracker()->update(GameDirector::kStep);
    }
    EXPECT_FLOAT_EQ(scores()->getStat(ScoreStat::NEAR_MISSES), 2.0f);
    ASSERT_EQ(SpecialEffect::nextId(), before + 2);
    auto* firstMark = dynamic_cast<NearMissEffect*>(gameDirector->getEffectsManager()->get(int(before)).get());
    auto* secondMark = dynamic_cast<NearMissEffect*>(gameDirector->getEffectsManager()->get(int(before) + 1).get());
    ASSERT_TRUE(firstMark && secondMark);
    EXPECT_GT(firstMark->getSprite()->getPosition().x, 0.0f) << "the drone made first is heard first";
    EXPECT_LT(secondMark->getSprite()->getPosition().x, 0.0f);
}

TEST_F(ProximityTest, StunnedDronesCountForProximityButNeverForANearMiss)
{
    DroneProbe* drone = addDrone(10.0f);
    drone->stunned = true;
    const float before = tracker()->getAccumulator();
    EXPECT_EQ(flyBy(drone), 0);
    // Shows that the drone was seen on its way, so the zero above comes from the stun and not from
    // a flight out of range.
    EXPECT_GT(tracker()->getAccumulator(), before);
    EXPECT_TRUE(tracker()->getRecords().empty());
}

TEST_F(ProximityTest, KillsOfSpawnedDronesAreCounted)
{
    DroneProbe* spawned = addDrone(40.0f);
    DroneProbe* stunned = addDrone(45.0f);
    DroneProbe* stranger = addDrone(50.0f);
    // A spawn point tells its listeners of each drone it releases.
    tracker()->track(99, static_cast<int>(spawned->getId()), nullptr);
    tracker()->track(99, static_cast<int>(stunned->getId()), nullptr);
    // Set after tracking began: the stun has to be looked up when the drone dies, not when it is
    // first tracked.
    stunned->stunned = true;
    for (DroneProbe* drone : {spawned, stunned, stranger})
        manager()->destroyObject(static_cast<int>(drone->getId()));
    // Three drones die but the stranger was never tracked, so two count. The stunned one counts
    // here and among the stun kills.
    EXPECT_EQ(scores()->getScore(ScoreCategory::KILLS), 2);
    EXPECT_EQ(scores()->getScore(ScoreCategory::STUN_KILLS), 1);
    EXPECT_FLOAT_EQ(scores()->getStat(ScoreStat::KILLS), 2.0f);
    EXPECT_FLOAT_EQ(scores()->getStat(ScoreStat::STUN_KILLS), 1.0f);
}

} // namespace
