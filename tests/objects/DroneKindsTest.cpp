// The five drone kinds against a player placed by the test: the mine waits
// until the player comes near, the sleeper lunges from afar, the hopper
// lunges again and again, the hunter lunges once and dies, paying the
// player for a dodge.

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "DronesFixture.h"
#include "effects/BurstChargeEffect.h"
#include "objects/BurstBehaviour.h"

using cocos2d::Vec2;

class DroneKindsTest : public DronesFixture {
protected:
    // Runs `seconds` with the player kept at `offset` from the drone each
    // step (when `follow` says so); returns the times of the lunges (a
    // sudden jump in speed).
    std::vector<float> watch(Drone* drone, float secondsToRun, float impulse,
                             const std::function<Vec2(float t)>& offset)
    {
        const int id = idOf(drone);
        // (Box2D caps a body's speed at 120 units per second.)
        const float jump = std::min(0.5f * impulse / drone->getBody()->GetMass(), 30.0f);
        std::vector<float> lunges;
        float speed = 0.0f;
        const int steps = static_cast<int>(secondsToRun * 60.0f);
        for (int i = 0; i < steps && objects()->getObject(id); ++i) {
            placePlayer(drone->getPosition() + offset(i / 60.0f));
            step();
            if (!objects()->getObject(id) || !drone->getBody())
                break;
            const float now = drone->getBody()->GetLinearVelocity().Length();
            if (now - speed >= jump)
                lunges.push_back((i + 1) / 60.0f);
            speed = now;
        }
        return lunges;
    }
};

TEST_F(DroneKindsTest, TheMineSleepsUntilThePlayerComesWithin40)
{
    makePlayer(Vec2(100, 0));
    Drone* mine = makeDrone("MINE", Vec2(0, 0));
    watch(mine, 2.0f, 1.0f, [](float) { return Vec2(60, 0); });
    EXPECT_LT(mine->getBody()->GetLinearVelocity().Length(), 1e-3f);
    const Vec2 target = mine->getPosition() + Vec2(0, 35);
    for (int i = 0; i < 60; ++i) {
        placePlayer(target);
        step();
    }
    EXPECT_GT(mine->getBody()->GetLinearVelocity().y, 1.0f) << "it homes in";
    // Once woken it keeps hunting when the player has gone far again.
    watch(mine, 1.0f, 1.0f, [](float) { return Vec2(0, -80); });
    EXPECT_LT(mine->getBody()->GetLinearVelocity().y, -1.0f);
}

TEST_F(DroneKindsTest, LungesByKindAndDistance)
{
    struct Case {
        const char* code;
        float distance;
        float impulse;
        std::vector<float> lunges; // expected times, ± 2 steps
    };
    const Case cases[] = {
        // Beyond 45 the sleeper charges 3 s and lunges 0.2 s after.
        {"SLEEPER", 80.0f, 75.0f, {3.2f, 6.4f}},
        // Within 24 it only tracks.
        {"SLEEPER", 20.0f, 75.0f, {}},
        // The hopper lunges every 2.2 s from any distance.
        {"HOPPER", 100.0f, 700.0f, {2.2f, 4.4f, 6.6f}},
        // The hunter lunges only within 30.
        {"HUNTER", 60.0f, 120.0f, {}},
    };
    makePlayer(Vec2(300, 300));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code + std::string(" at ") + std::to_string(c.distance));
        Drone* drone = makeDrone(c.code, Vec2(0, 0));
        const float d = c.distance;
        const std::vector<float> lunges = watch(drone, 7.0f, c.impulse, [d](float) { return Vec2(d, 0); });
        ASSERT_EQ(lunges.size(), c.lunges.size());
        for (size_t i = 0; i < lunges.size(); ++i)
            EXPECT_NEAR(lunges[i], c.lunges[i], (i + 1) * 4.5f / 60.0f); // whole steps: a little late each time
        objects()->clear();
        makePlayer(Vec2(300, 300));
    }
}

TEST_F(DroneKindsTest, TheHopperAimsAlongItsTrackedCourse)
{
    makePlayer(Vec2(300, 300));
    Drone* hopper = makeDrone("HOPPER", Vec2(0, 0));
    watch(hopper, 2.3f, 700.0f, [](float) { return Vec2(0, 100); });
    const b2Vec2 v = hopper->getBody()->GetLinearVelocity();
    EXPECT_GT(v.y, 10.0f * std::fabs(v.x)) << "straight at the player";
}

TEST_F(DroneKindsTest, TheHunterLungesOnceDiesSoonAfterAndADodgePays)
{
    for (bool dodge : {true, false}) {
        SCOPED_TRACE(dodge ? "dodged" : "hit");
        makePlayer(Vec2(25, 0));
        Drone* hunter = makeDrone("HUNTER", Vec2(0, 0));
        const int id = idOf(hunter);
        const int before = score(ScoreCategory::AVOID_DRONE_BURST);
        // The player waits 25 away while the hunter charges.
        const std::vector<float> lunges = watch(hunter, 2.3f, 120.0f, [](float) { return Vec2(25, 0); });
        ASSERT_EQ(lunges.size(), 1u);
        EXPECT_NEAR(lunges[0], 2.2f, 2.5f / 60.0f);
        // Then the player jumps far aside, or steps into its path.
        const b2Vec2 v = hunter->getBody()->GetLinearVelocity();
        const Vec2 path = Vec2(v.x, v.y).getNormalized();
        placePlayer(hunter->getPosition() + (dodge ? Vec2(0, 200) : path * 6.0f));
        const Vec2 stay = player()->getPosition();
        float death = 2.3f - lunges[0];
        for (int i = 0; i < 120 && objects()->getObject(id); ++i) {
            placePlayer(dodge ? hunter->getPosition() + Vec2(0, 200) : stay);
            step();
            death = 2.3f - lunges[0] + (i + 1) / 60.0f;
        }
        EXPECT_EQ(objects()->getObject(id), nullptr);
        if (dodge)
            EXPECT_NEAR(death, 0.75f, 2.5f / 60.0f);
        else
            EXPECT_LT(death, 0.7f) << "the microbe's hit kills it first";
        EXPECT_EQ(events.destroyed[id], 1);
        EXPECT_EQ(score(ScoreCategory::AVOID_DRONE_BURST) - before, dodge ? BurstBehaviour::kDodgePoints : 0);
        objects()->clear();
    }
}
