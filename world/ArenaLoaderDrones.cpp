// The drone catalogue: the arena files name drones by a code only; every
// drone's physics, outline, steering chain and particles are fixed here.

#include <cfloat>
#include <memory>
#include <string>

#include "Log.h"
#include "resources/Shapes.h"
#include "world/ArenaLoader.h"
#include "world/ShapeCache.h"

namespace {

struct ParticleLook {
    int maxParticles;
    float lifespan;
    cocos2d::Color4B startColour;
    cocos2d::Color4B finishColour;
    float startSize, startSizeVariance;
    float finishSize, finishSizeVariance;
};

// A soft trail of bubbles that follows the drone without turning with it.
std::unique_ptr<ParticleEffectSpec> makeParticles(const ParticleLook& look)
{
    auto particles = std::make_unique<ParticleEffectSpec>();
    particles->followPosition = true;
    particles->followRotation = false;
    ParticleEmitterProps props(0, "particle_bubble.webp");
    props.setMaxParticles(look.maxParticles);
    props.setParticleLifespan(look.lifespan);
    props.setStartColor(cocos2d::Color4F(look.startColour));
    props.setFinishColor(cocos2d::Color4F(look.finishColour));
    props.setStartParticleSize(look.startSize);
    props.setStartParticleSizeVariance(look.startSizeVariance);
    props.setFinishParticleSize(look.finishSize);
    props.setFinishParticleSizeVariance(look.finishSizeVariance);
    props.setAngle(0.0f);
    props.setAngleVariance(0.0f);
    props.setDuration(-1.0f);
    props.setSourcePositionVariance(cocos2d::Vec2(0.0f, 0.0f));
    props.setParticleLifespanVariance(0.0f);
    props.setStartColorVariance(cocos2d::Color4F(0.0f, 0.0f, 0.0f, 0.0f));
    props.setFinishColorVariance(cocos2d::Color4F(0.0f, 0.0f, 0.0f, 0.0f));
    particles->props = props;
    return particles;
}

const ParticleLook kDotParticles{12, 1.8f, {102, 20, 120, 102}, {226, 209, 222, 0}, 2.5f, 0.2f, 6.0f, 0.75f};
const ParticleLook kHunterParticles{20, 2.5f, {220, 20, 30, 102}, {226, 209, 222, 0}, 2.0f, 0.2f, 9.0f, 1.5f};

} // namespace

DroneSpec* ArenaLoader::makeDroneSpec(std::string droneType)
{
    FixtureParams params;
    params.bodyType = 2;
    params.categoryBits = 0x0010;
    auto spec = std::make_unique<DroneSpec>();

    Shape* shape = nullptr;
    auto chain = std::make_unique<DroneControllerSpec>();
    if (droneType == "MINE") {
        // Wakes when the player comes near, then homes in, slowly when close.
        shape = &SHAPE_ENEMY_MINE;
        spec->linearDamping = 1.666f;
        spec->hitPoints = 1.0f;
        spec->pickupCount = 1;
        params.density = 0.5f;
        chain->addDistanceActivator();
        chain->addAcceleration(0.75f, 0.75f);
        chain->addDistanceTimeMultiplier(std::make_unique<PredictiveTrackingBehaviourSpec>(50.0f), 12, 25, 0.1f, 0.5f);
    } else if (droneType == "DOT") {
        shape = &SHAPE_ENEMY_DOT;
        spec->linearDamping = 1.9159f;
        spec->hitPoints = 2.0f;
        spec->pickupCount = 1;
        params.density = 0.5f;
        chain->addAccelerationRamp2(1.2f);
        chain->addLazyTracking(0.07f);
        spec->particles = makeParticles(kDotParticles);
    } else if (droneType == "SLEEPER") {
        // Sleeps far away, bursts from any distance beyond 45.
        shape = &SHAPE_ENEMY_SLEEPER;
        spec->linearDamping = 2.9155f;
        spec->hitPoints = 3.0f;
        spec->pickupCount = 2;
        params.density = 0.85f;
        chain->addDistanceLimiter(std::make_unique<AccelerationBehaviourSpec>(120.0f, 0.4f, 1.0f, 0.3f), 45.0f);
        chain->addDistanceBand(std::make_unique<PredictiveTrackingBehaviourSpec>(15.0f), 24.0f, 45.0f);
        chain->addDistanceLimiter(std::make_unique<SimpleTrackingBehaviourSpec>(), 24.0f);
        chain->addDistanceBand(std::make_unique<BurstBehaviourSpec>(3.0f, FLT_MAX, 75.0f, 0.0f, 0.2f, false), 45.0f,
                               FLT_MAX);
    } else if (droneType == "HOPPER") {
        shape = &SHAPE_ENEMY_HOPPER;
        spec->linearDamping = 2.499f;
        spec->hitPoints = 4.0f;
        spec->pickupCount = 3;
        params.density = 0.5f;
        chain->addDistanceTimeMultiplier(std::make_unique<PredictiveTrackingBehaviourSpec>(50.0f), 20, 50, 0.05f, 1.0f);
        chain->addBurstAtAnyRange(FLT_MAX);
    } else if (droneType == "3 ARM" || droneType == "HUNTER") {
        shape = &SHAPE_ENEMY_HUNTER;
        spec->linearDamping = 1.666f;
        spec->hitPoints = 3.0f;
        spec->pickupCount = 3;
        params.density = 0.65f;
        chain->addAccelerationRamp4(0.4f, 1.25f);
        chain->addDistanceTimeMultiplier(std::make_unique<PredictiveTrackingBehaviourSpec>(50.0f), 12, 25, 0.1f, 1.0f);
        chain->addAvoidableBurst(0.75f);
        spec->particles = makeParticles(kHunterParticles);
    } else {
        cocos2d::log("Unknown drone type %s", droneType.c_str());
        return spec.release();
    }

    spec->angularDamping = 8.5f;
    params.friction = 1.0f;
    params.restitution = 1.0f;
    spec->controllerSpec = chain.release();
    ShapeCache::getInstance()->load(shape, params);
    ShapeCache::getInstance()->applyShape(shape, *spec);
    return spec.release();
}
