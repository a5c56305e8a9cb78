// Drones: hit points and death (once, also against a wall's joint), stun,
// switching on after a delay, and the plasma they throw when they die.

#include <cmath>
#include <functional>

#include "DronesFixture.h"
#include "ParticleSystem.h"
#include "gameplay/ProximityTracker.h"
#include "objects/ArenaObject.h"
#include "objects/Pickup.h"
#include "world/Arena.h"

using cocos2d::Vec2;

namespace {

// Something a drone touches: damaging or not.
class Partner : public GameObject {
public:
    class Spec : public GameObject::Spec {
    public:
        int type = ObjectType::ARENA;
        bool damaging = true;
    };
    Partner(GameDirector* director, const Spec& spec)
        : GameObject(director, spec.type, spec.damaging ? ObjectTrait::DAMAGING : 0)
    {
    }
    int getContactDamage(int) override { return 1; }
};

float degreesBetween(Vec2 a, Vec2 b)
{
    return std::fabs(a.getAngle(b)) * 57.29578f;
}

} // namespace

class DroneTest : public DronesFixture {
protected:
    int makePartner(int type, bool damaging)
    {
        Partner::Spec spec;
        spec.type = type;
        spec.damaging = damaging;
        return objects()->createObject<Partner>(spec);
    }
    void touch(Drone* drone, int otherId)
    {
        drone->onContact(nullptr, otherId, objects()->getObject(otherId)->getType(), Vec2(1, 0), drone->getPosition());
    }
    // The pickups thrown so far, by their launch velocity.
    std::vector<Vec2> thrown() const
    {
        std::vector<Vec2> velocities;
        for (const auto& entry : objects()->getObjects())
            if (auto* pickup = dynamic_cast<Pickup*>(entry.second))
                velocities.push_back(pickup->getSpec().velocity);
        return velocities;
    }
};

TEST_F(DroneTest, ContactsWearHitPointsDownAndAStunnedDroneDiesAtOnce)
{
    makePlayer(Vec2(200, 200));
    const int wall = makePartner(ObjectType::ARENA, true);
    const int graviton = makePartner(ObjectType::GRAVITON, false);
    struct Case {
        const char* code;
        bool stunned;
        int partnerIsWall;
        int reportsToDie; // 0: survives five reports
    };
    const Case cases[] = {
        {"SLEEPER", false, true, 3}, // 3 hit points against a wall
        {"SLEEPER", true, true, 1},  // stunned: the first damaging contact
        {"SLEEPER", false, false, 0}, // a harmless partner never hurts
        {"MINE", false, true, 1},
    };
    for (const Case& c : cases) {
        Drone* drone = makeDrone(c.code, Vec2(0, 0));
        const int id = idOf(drone);
        if (c.stunned)
            objects()->getObject(id)->onStun(2.0f);
        int reports = 0;
        while (objects()->getObject(id) && events.destroyed[id] == 0 && reports < 5) {
            touch(drone, c.partnerIsWall ? wall : graviton);
            ++reports;
        }
        EXPECT_EQ(events.destroyed[id] ? reports : 0, c.reportsToDie) << c.code << " stunned " << c.stunned;
        if (events.destroyed[id] == 0) {
            // Below one hit point any partner but a sensor finishes it.
            objects()->destroyObject(id);
        }
    }
    EXPECT_TRUE(events.repeats().empty());
}

TEST_F(DroneTest, ADestroyedDroneIsDestroyedOnlyOnce)
{
    makePlayer(Vec2(200, 200));
    Drone* dot = makeDrone("DOT", Vec2(0, 0));
    const int id = idOf(dot);
    const int wall = makePartner(ObjectType::ARENA, true);
    // Hearing the death, more contacts come and the destruction is asked
    // for again, as by a second contact in the same step.
    bool again = true;
    struct Echo : GameObjectActionListener {
        std::function<void(int)> heard;
        void onDestroyed(int id) override { heard(id); }
    } echo;
    echo.heard = [&](int) {
        touch(dot, wall);
        touch(dot, wall);
        again = objects()->destroyObject(id);
    };
    dot->addActionListener(&echo);
    EXPECT_TRUE(objects()->destroyObject(id));
    EXPECT_FALSE(again);
    EXPECT_EQ(events.destroyed[id], 1);
    EXPECT_EQ(drone(id), nullptr);
}

TEST_F(DroneTest, PressedIntoAThickWallsCornerItDiesOnce)
{
    makePlayer(Vec2(0, 0));
    // A thick square: edges and round joints on its corners.
    auto walls = std::make_unique<ArenaObjectSpec>();
    auto* square = new Polyline;
    square->points = {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}};
    square->closed = true;
    square->thickness = 4.0f;
    walls->polylines.push_back(square);
    walls->bounds = cocos2d::Rect(-30, -30, 60, 60);
    walls->create(gameDirector.get());

    ProximityTracker* tracker = gameDirector->getProximityTracker();
    std::vector<int> ids;
    for (Vec2 corner : {Vec2(15, 15), Vec2(-15, 15), Vec2(15, -15), Vec2(-15, -15)}) {
        Drone* drone = makeDrone("SLEEPER", corner);
        drone->addActionListener(tracker); // as a spawn point's drone
        ids.push_back(idOf(drone));
    }
    placePlayer(Vec2(0, 0));
    for (int i = 0; i < 240; ++i) {
        for (int id : ids)
            if (Drone* d = drone(id))
                if (d->getBody()) {
                    const b2Vec2 p = d->getBody()->GetPosition();
                    d->getBody()->ApplyForceToCenter(b2Vec2(p.x > 0 ? 800.0f : -800.0f, p.y > 0 ? 800.0f : -800.0f), true);
                }
        step();
    }
    for (int id : ids) {
        EXPECT_EQ(events.destroyed[id], 1) << "drone " << id;
        EXPECT_EQ(drone(id), nullptr);
    }
    EXPECT_EQ(score(ScoreCategory::KILLS), 4);
}

TEST_F(DroneTest, StunsAreShortenedByResistanceAndReplaced)
{
    makePlayer(Vec2(0, 40));
    viewWorldSquare(-50, -50, 100); // the trail runs only in view
    DroneSpec* spec = droneSpec("HUNTER");
    spec->stunResistance = 0.5f;
    Drone* drone = makeDrone(spec, Vec2(0, 0));
    drone->onStun(2.0f);
    EXPECT_FLOAT_EQ(drone->getStunTimer(), 1.0f);
    EXPECT_TRUE(drone->getStunSprite()->isVisible());
    ASSERT_NE(drone->getParticleSystem(), nullptr);
    EXPECT_FALSE(drone->getParticleSystem()->isActive());
    drone->onStun(0.5f); // shorter: replaces
    EXPECT_FLOAT_EQ(drone->getStunTimer(), 0.25f);
    seconds(0.3f);
    EXPECT_FALSE(drone->isStunned());
    EXPECT_FALSE(drone->getStunSprite()->isVisible());
    EXPECT_TRUE(drone->getParticleSystem()->isActive());

    // A stun that comes to nothing (the resistance cancels it, or it has
    // no length) touches neither the drone nor its trail.
    spec->stunResistance = 1.0f;
    Drone* immune = makeDrone(spec, Vec2(10, 0));
    immune->onStun(2.0f);
    EXPECT_FALSE(immune->isStunned());
    EXPECT_TRUE(immune->getParticleSystem()->isActive()) << "nothing would start the trail again";
    drone->onStun(1.0f);
    drone->onStun(0.0f);
    EXPECT_FLOAT_EQ(drone->getStunTimer(), 0.5f) << "a stun of no length ends no stun";
}

TEST_F(DroneTest, ABurstWithoutStunLeavesTheTrailRunning)
{
    // The fast microbe's burst pushes without stunning.
    makePlayer(Vec2(0, 0), BACTERIA_FAST);
    viewWorldSquare(-50, -50, 100);
    Drone* hunter = makeDrone("HUNTER", Vec2(6, 0));
    ASSERT_NE(hunter->getParticleSystem(), nullptr);
    seconds(0.2f);
    ASSERT_TRUE(hunter->getParticleSystem()->isActive());
    const Vec2 before = hunter->getPosition();
    ASSERT_TRUE(player()->specialAction->activate());
    seconds(1.0f);
    ASSERT_NE(drone(idOf(hunter)), nullptr);
    EXPECT_GT(hunter->getPosition().distance(before), 1.0f) << "caught and pushed";
    EXPECT_FALSE(hunter->isStunned());
    EXPECT_TRUE(hunter->getParticleSystem()->isActive());
}

TEST_F(DroneTest, ASwitchedOnDroneWaitsItsDelayAndASwitchOffCancelsTheWait)
{
    makePlayer(Vec2(200, 200));
    DroneSpec* spec = droneSpec("DOT");
    spec->enabled = false;
    spec->activationDelay = 0.8f;
    Drone* drone = makeDrone(spec, Vec2(0, 0));
    const int id = idOf(drone);
    EXPECT_FALSE(drone->isEnabled());

    EXPECT_TRUE(objects()->setObjectEnabled(id, true));
    seconds(0.5f);
    // Again during the wait (a script's second enable): it starts over.
    EXPECT_TRUE(objects()->setObjectEnabled(id, true));
    seconds(0.5f);
    EXPECT_GT(drone->getActivationTimer(), 0.0f);
    seconds(0.35f);
    EXPECT_FLOAT_EQ(drone->getActivationTimer(), 0.0f);
    EXPECT_TRUE(drone->isEnabled());

    EXPECT_TRUE(objects()->setObjectEnabled(id, false));
    EXPECT_FALSE(drone->isEnabled());
    EXPECT_TRUE(objects()->setObjectEnabled(id, true));
    seconds(0.4f);
    // Switched off while waiting: the command reaches it and holds.
    EXPECT_TRUE(objects()->setObjectEnabled(id, false));
    seconds(1.0f);
    EXPECT_FALSE(drone->isEnabled());
    ASSERT_GE(events.enabled.size(), 4u);
    EXPECT_EQ(events.enabled.back(), std::make_pair(id, false));
}

TEST_F(DroneTest, TwoDronesThatCollideSoundOnce)
{
    makePlayer(Vec2(5, 0));
    Drone* a = makeDrone("DOT", Vec2(0, 0));
    Drone* b = makeDrone("DOT", Vec2(0, 3));
    const size_t before = played().size();
    a->onContact(nullptr, idOf(b), ObjectType::DRONE, Vec2(1, 0), Vec2(0, 1.5f));
    b->onContact(nullptr, idOf(a), ObjectType::DRONE, Vec2(-1, 0), Vec2(0, 1.5f));
    int sounds = 0;
    const auto all = played();
    for (size_t i = before; i < all.size(); ++i)
        sounds += all[i].first == "collision.mp3";
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(a->getHitPoints(), 1) << "drones hurt each other";
    EXPECT_EQ(b->getHitPoints(), 1);
}

TEST_F(DroneTest, ADisabledDroneIgnoresContacts)
{
    makePlayer(Vec2(200, 200));
    DroneSpec* spec = droneSpec("MINE");
    spec->enabled = false;
    Drone* drone = makeDrone(spec, Vec2(0, 0));
    touch(drone, makePartner(ObjectType::ARENA, true));
    EXPECT_EQ(drone->getHitPoints(), 1);
    EXPECT_EQ(events.destroyedCount(), 0);
}

TEST_F(DroneTest, PlasmaIsThrownInAFanAlongTheLastMotion)
{
    makePlayer(Vec2(200, 200));
    // One pickup: exactly the drone's velocity.
    Drone::dropPickups(gameDirector.get(), Vec2(0, 0), Vec2(0.3f, -0.2f), 1, 15.0f);
    ASSERT_EQ(thrown().size(), 1u);
    EXPECT_EQ(thrown()[0], Vec2(0.3f, -0.2f));
    objects()->clear();

    // At rest with three: one at 13.2 and two 120 to 128 degrees either side.
    for (int i = 0; i < 5; ++i) {
        Drone::dropPickups(gameDirector.get(), Vec2(0, 0), Vec2(0.5f, 0.5f), 3, 15.0f);
        const auto v = thrown();
        ASSERT_EQ(v.size(), 3u);
        EXPECT_NEAR(v[0].length(), 13.2f, 1e-4f);
        for (int k : {1, 2}) {
            EXPECT_GE(degreesBetween(v[0], v[k]), 119.99f);
            EXPECT_LE(degreesBetween(v[0], v[k]), 128.01f);
            EXPECT_GE(v[k].length(), 0.8f * 13.2f - 1e-3f);
        }
        // One on each side.
        EXPECT_LT(v[0].cross(v[1]) * v[0].cross(v[2]), 0.0f);
        objects()->clear();
    }

    // Moving slowly with two: a narrow fan, sped up to at least 11 x 0.85.
    Drone::dropPickups(gameDirector.get(), Vec2(0, 0), Vec2(5, 0), 2, 15.0f);
    auto v = thrown();
    ASSERT_EQ(v.size(), 2u);
    for (const Vec2& p : v) {
        EXPECT_GE(degreesBetween(Vec2(1, 0), p), 12.99f);
        EXPECT_LE(degreesBetween(Vec2(1, 0), p), 20.01f);
        EXPECT_GE(p.length(), 11.0f * 0.85f - 1e-3f);
        EXPECT_LE(p.length(), 11.0f + 1e-3f);
    }
    objects()->clear();

    for (int count : {0, 4, -1}) {
        Drone::dropPickups(gameDirector.get(), Vec2(0, 0), Vec2(5, 0), count, 15.0f);
        EXPECT_TRUE(thrown().empty()) << count;
    }
}

TEST_F(DroneTest, ADyingDroneThrowsItsPlasmaOnlyWithAPlayer)
{
    Drone* lonely = makeDrone("HOPPER", Vec2(0, 0));
    objects()->destroyObject(idOf(lonely));
    EXPECT_TRUE(thrown().empty());

    makePlayer(Vec2(200, 200));
    const int hopper = idOf(makeDrone("HOPPER", Vec2(0, 0)));
    objects()->destroyObject(hopper);
    EXPECT_EQ(thrown().size(), 3u);
    EXPECT_EQ(drone(hopper), nullptr) << "outside the update it leaves at once";
}
