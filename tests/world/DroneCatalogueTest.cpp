#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <typeinfo>
#include <vector>

#include "DataTreeFixture.h"
#include "app/Random.h"
#include "world/ArenaLoader.h"
#include "world/SpecRegistry.h"

// The drones' outline files come from the built data tree.
class DroneCatalogueTest : public DataTreeFixture {
protected:
    static std::unique_ptr<DroneSpec> make(const char* code)
    {
        return std::unique_ptr<DroneSpec>(ArenaLoader::makeDroneSpec(code));
    }
    static std::vector<const DroneBehaviourSpec*> chainOf(const DroneSpec& spec)
    {
        auto* controller = dynamic_cast<const DroneControllerSpec*>(spec.controllerSpec);
        if (!controller)
            return {};
        return std::vector<const DroneBehaviourSpec*>(controller->behaviours.begin(), controller->behaviours.end());
    }
};

TEST_F(DroneCatalogueTest, EveryCodeMakesItsDrone)
{
    struct Case {
        const char* code;
        const char* texture;
        float linearDamping;
        float hitPoints;
        int pickups;
        float density;
        std::vector<const std::type_info*> chain;
        bool particles;
    };
    const Case cases[] = {
        {"MINE", "enemy_mine.webp", 1.666f, 1, 1, 0.5f,
         {&typeid(BehaviourDistanceActivatorSpec), &typeid(AccelerationBehaviourSpec),
          &typeid(BehaviourDistanceTimeMultiplierSpec)},
         false},
        {"DOT", "enemy_dot.webp", 1.9159f, 2, 1, 0.5f,
         {&typeid(AccelerationBehaviourSpec), &typeid(LazyTrackingBehaviourSpec)}, true},
        {"SLEEPER", "enemy_sleeper.webp", 2.9155f, 3, 2, 0.85f,
         {&typeid(BehaviourDistanceLimiterSpec), &typeid(BehaviourDistanceLimiterSpec),
          &typeid(BehaviourDistanceLimiterSpec), &typeid(BehaviourDistanceLimiterSpec)},
         false},
        {"HOPPER", "enemy_hopper.webp", 2.499f, 4, 3, 0.5f,
         {&typeid(BehaviourDistanceTimeMultiplierSpec), &typeid(BurstBehaviourSpec)}, false},
        {"HUNTER", "enemy_hunter.webp", 1.666f, 3, 3, 0.65f,
         {&typeid(AccelerationBehaviourSpec), &typeid(BehaviourDistanceTimeMultiplierSpec),
          &typeid(BurstBehaviourSpec)},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::unique_ptr<DroneSpec> drone = make(c.code);
        EXPECT_EQ(drone->texture, c.texture);
        EXPECT_FLOAT_EQ(drone->linearDamping, c.linearDamping);
        EXPECT_FLOAT_EQ(drone->angularDamping, 8.5f);
        EXPECT_FLOAT_EQ(drone->hitPoints, c.hitPoints);
        EXPECT_EQ(drone->pickupCount, c.pickups);
        EXPECT_TRUE(drone->dynamic);
        EXPECT_EQ(drone->zOrder, 30);
        ASSERT_FALSE(drone->fixtures.empty());
        for (const FixtureSpec& fixture : drone->fixtures) {
            EXPECT_FLOAT_EQ(fixture.params.density, c.density);
            EXPECT_FLOAT_EQ(fixture.params.friction, 1.0f);
            EXPECT_FLOAT_EQ(fixture.params.restitution, 1.0f);
            EXPECT_EQ(fixture.params.categoryBits, 0x0010);
            EXPECT_EQ(fixture.params.maskBits, 0xFFFF);
        }
        std::vector<const DroneBehaviourSpec*> chain = chainOf(*drone);
        ASSERT_EQ(chain.size(), c.chain.size());
        for (size_t i = 0; i < chain.size(); ++i)
            EXPECT_EQ(typeid(*chain[i]), *c.chain[i]) << "link " << i;
        EXPECT_EQ(drone->particles != nullptr, c.particles);
    }
}

TEST_F(DroneCatalogueTest, ChainValues)
{
    std::unique_ptr<DroneSpec> mine = make("MINE");
    std::vector<const DroneBehaviourSpec*> chain = chainOf(*mine);
    ASSERT_EQ(chain.size(), 3u);
    auto* gate = static_cast<const BehaviourDistanceActivatorSpec*>(chain[0]);
    EXPECT_FLOAT_EQ(gate->activationDistance, 40.0f);
    EXPECT_FLOAT_EQ(gate->holdTime, 3.0f);
    auto* push = static_cast<const AccelerationBehaviourSpec*>(chain[1]);
    EXPECT_FLOAT_EQ(push->acceleration, 125.0f);
    EXPECT_FLOAT_EQ(push->rampTime, 0.75f);
    EXPECT_FLOAT_EQ(push->rampExponent, 0.75f);
    auto* slow = static_cast<const BehaviourDistanceTimeMultiplierSpec*>(chain[2]);
    EXPECT_FLOAT_EQ(slow->nearDistance, 12.0f);
    EXPECT_FLOAT_EQ(slow->farDistance, 25.0f);
    EXPECT_FLOAT_EQ(slow->nearMultiplier, 0.1f);
    EXPECT_FLOAT_EQ(slow->farMultiplier, 0.5f);
    auto* aim = dynamic_cast<const PredictiveTrackingBehaviourSpec*>(slow->inner.get());
    ASSERT_NE(aim, nullptr);
    EXPECT_FLOAT_EQ(aim->lookAhead, 50.0f);

    // The sleeper bursts from beyond 45 at any range.
    std::unique_ptr<DroneSpec> sleeper = make("SLEEPER");
    chain = chainOf(*sleeper);
    ASSERT_EQ(chain.size(), 4u);
    auto* far = static_cast<const BehaviourDistanceLimiterSpec*>(chain[3]);
    EXPECT_FLOAT_EQ(far->minDistance, 45.0f);
    EXPECT_FLOAT_EQ(far->maxDistance, FLT_MAX);
    auto* burst = dynamic_cast<const BurstBehaviourSpec*>(far->inner.get());
    ASSERT_NE(burst, nullptr);
    EXPECT_FLOAT_EQ(burst->chargeTime, 3.0f);
    EXPECT_FLOAT_EQ(burst->burstImpulse, 75.0f);
    EXPECT_FALSE(burst->aimAlongMotion);
    auto* near = static_cast<const BehaviourDistanceLimiterSpec*>(chain[2]);
    EXPECT_FLOAT_EQ(near->minDistance, 0.0f);
    EXPECT_FLOAT_EQ(near->maxDistance, 24.0f);
    EXPECT_NE(dynamic_cast<const SimpleTrackingBehaviourSpec*>(near->inner.get()), nullptr);

    // A behaviour keeps a copy of its description; the inner one is shared.
    BehaviourDistanceLimiterSpec copy = *far;
    EXPECT_EQ(copy.inner.get(), far->inner.get());

    std::unique_ptr<DroneSpec> hunter = make("HUNTER");
    auto* avoidable = dynamic_cast<const BurstBehaviourSpec*>(chainOf(*hunter)[2]);
    ASSERT_NE(avoidable, nullptr);
    EXPECT_FLOAT_EQ(avoidable->triggerDistance, 30.0f);
    EXPECT_FLOAT_EQ(avoidable->burstImpulse, 120.0f);
    EXPECT_FLOAT_EQ(avoidable->avoidanceTime, 0.75f);
    EXPECT_TRUE(avoidable->aimAlongMotion);
}

TEST_F(DroneCatalogueTest, ThreeArmIsTheHunter)
{
    std::unique_ptr<DroneSpec> arm = make("3 ARM");
    std::unique_ptr<DroneSpec> hunter = make("HUNTER");
    EXPECT_EQ(arm->texture, hunter->texture);
    EXPECT_EQ(arm->fixtures.size(), hunter->fixtures.size());
    EXPECT_EQ(arm->hitPoints, hunter->hitPoints);
    EXPECT_EQ(arm->pickupCount, hunter->pickupCount);
    EXPECT_EQ(arm->linearDamping, hunter->linearDamping);
    EXPECT_EQ(chainOf(*arm).size(), chainOf(*hunter).size());
    ASSERT_TRUE(arm->particles && hunter->particles);
    EXPECT_EQ(arm->particles->props.dictionary, hunter->particles->props.dictionary);
}

TEST_F(DroneCatalogueTest, UnknownCodesGiveABareDroneAndALogLine)
{
    for (const char* code : {"hunter", "", "BOSS"}) {
        SCOPED_TRACE(code);
        testing::internal::CaptureStderr();
        std::unique_ptr<DroneSpec> drone = make(code);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(std::string("Unknown drone type ") + code), std::string::npos) << log;
        EXPECT_EQ(drone->controllerSpec, nullptr);
        EXPECT_TRUE(drone->fixtures.empty());
        EXPECT_TRUE(drone->texture.empty());
        EXPECT_EQ(drone->hitPoints, 0.0f);
        EXPECT_EQ(drone->particles, nullptr);
    }
}

TEST_F(DroneCatalogueTest, ParticleSets)
{
    std::unique_ptr<DroneSpec> dot = make("DOT");
    ASSERT_NE(dot->particles, nullptr);
    EXPECT_TRUE(dot->particles->followPosition);
    EXPECT_FALSE(dot->particles->followRotation);
    const cocos2d::ValueMap& keys = dot->particles->props.dictionary;
    EXPECT_EQ(keys.at("maxParticles").asInt(), 12);
    EXPECT_EQ(keys.at("textureFileName").asString(), "particle_bubble.webp");
    EXPECT_EQ(keys.at("emitterType").asInt(), 0);
    EXPECT_FLOAT_EQ(keys.at("duration").asFloat(), -1.0f);
    EXPECT_FLOAT_EQ(keys.at("particleLifespan").asFloat(), 1.8f);
    EXPECT_FLOAT_EQ(keys.at("startColorRed").asFloat(), 102 / 255.0f);
    EXPECT_FLOAT_EQ(keys.at("startColorAlpha").asFloat(), 102 / 255.0f);
    EXPECT_FLOAT_EQ(keys.at("finishColorAlpha").asFloat(), 0.0f);
    EXPECT_FLOAT_EQ(keys.at("finishParticleSizeVariance").asFloat(), 0.75f);
    EXPECT_FLOAT_EQ(keys.at("startColorVarianceAlpha").asFloat(), 0.0f);

    std::unique_ptr<DroneSpec> hunter = make("HUNTER");
    EXPECT_EQ(hunter->particles->props.dictionary.at("maxParticles").asInt(), 20);
    EXPECT_FLOAT_EQ(hunter->particles->props.dictionary.at("finishParticleSize").asFloat(), 9.0f);
}

TEST_F(DroneCatalogueTest, DescriptionsMakeNothingUntilTheirKindRegisters)
{
    std::unique_ptr<DroneSpec> drone = make("MINE");
    EXPECT_EQ(drone->create(nullptr), 0);
    EXPECT_EQ(drone->createSpawned(nullptr, 5), 0);
    EXPECT_EQ(drone->controllerSpec->create(nullptr), nullptr);
    EXPECT_EQ(chainOf(*drone)[0]->create(), nullptr);

    // Once registered, the spawner's id reaches the kind's maker.
    int seenSpawner = -1;
    ObjectMakers::add<DroneSpec>([&](const DroneSpec&, GameDirector*, int spawnerId) {
        seenSpawner = spawnerId;
        return 42;
    });
    EXPECT_EQ(drone->createSpawned(nullptr, 5), 42);
    EXPECT_EQ(seenSpawner, 5);
    EXPECT_EQ(drone->create(nullptr), 42);
    EXPECT_EQ(seenSpawner, 0);
    ObjectMakers::remove<DroneSpec>();
}

TEST(ObjectSpecs, Defaults)
{
    std::srand(7);
    const float r1 = rand01(), r2 = rand01(), r3 = rand01();
    std::srand(7);
    GravitonControllerSpec pull;
    EXPECT_FLOAT_EQ(pull.influenceRadius, 6.0f + 10.0f * r1);
    EXPECT_FLOAT_EQ(pull.power, 400.0f + 400.0f * r2);
    EXPECT_FLOAT_EQ(pull.falloffFactor, 0.7f + 0.5f * r3);
    for (int i = 0; i < 50; ++i) {
        GravitonControllerSpec spec;
        EXPECT_TRUE(spec.influenceRadius >= 6.0f && spec.influenceRadius <= 16.0f);
        EXPECT_TRUE(spec.power >= 400.0f && spec.power <= 800.0f);
        EXPECT_TRUE(spec.falloffFactor >= 0.7f && spec.falloffFactor <= 1.2f);
    }

    GravityBurstControllerSpec burst;
    EXPECT_FLOAT_EQ(burst.burstFalloffFactor, 1.0f);
    EXPECT_FLOAT_EQ(burst.burstDecayFactor, 1.0f);
    EXPECT_FLOAT_EQ(burst.burstExpandFactor, 1.0f);
    EXPECT_EQ(burst.objectType, 1);
    EXPECT_EQ(burst.create(nullptr), nullptr);

    SpawnPointSpec spawn(3, -4, std::make_unique<DroneSpec>());
    EXPECT_EQ(spawn.droneSpec->position, cocos2d::Vec2(3, -4));
    EXPECT_EQ(spawn.position, cocos2d::Vec2(3, -4));
    BubbleTrapSpec trap(3, -4, std::make_unique<DroneSpec>());
    EXPECT_EQ(trap.droneSpec->position, cocos2d::Vec2(0, 0));

    SpecialZoneSpec zone;
    EXPECT_EQ(zone.zOrder, 12);
    EXPECT_FALSE(zone.dynamic);
    EXPECT_FLOAT_EQ(zone.pointBonus, 10.0f);
    StaticObjectSpec rock;
    EXPECT_EQ(rock.opacity, 255);
    EXPECT_TRUE(rock.isVisible);
    DebrisSpec debris;
    EXPECT_EQ(debris.splitCount, 4);
    EXPECT_FLOAT_EQ(debris.popSpeed, 12.0f);
    DebrisSpec fragment = debris; // debris keep copies of their description
    EXPECT_EQ(fragment.zOrder, 20);
    ParticleEffectSpec particles;
    EXPECT_TRUE(particles.followPosition && particles.followRotation);
    EXPECT_EQ(particles.positionType, 1);
}
