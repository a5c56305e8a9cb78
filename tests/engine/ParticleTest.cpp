#include "EngineFixture.h"

#include <SDL_image.h>

#include <cmath>

#include "Director.h"
#include "ParticleExamples.h"
#include "ParticleSystem.h"
#include "Renderer.h"
#include "Scene.h"
#include "Value.h"

using namespace cocos2d;

namespace {

// Reads the particles' offsets from their birth points, which no public
// call gives.
class ProbeSystem : public ParticleSystemQuad {
public:
    static ProbeSystem* create(const ValueMap& dict)
    {
        auto* system = new ProbeSystem();
        return autoreleaseIfInitialised(system, system->initWithDictionary(dict));
    }
    Vec2 offset(int i) const { return _particles[size_t(i)].pos; }
};

// An endless gravity-mode system that never spreads, changes colour or size.
ValueMap steadyDict(int maxParticles, float life)
{
    ValueMap d;
    d["maxParticles"] = maxParticles;
    d["particleLifespan"] = life;
    d["duration"] = -1.0f;
    d["emitterType"] = 0;
    for (const char* prefix : {"startColor", "finishColor"}) {
        std::string p(prefix);
        d[p + "Red"] = 1.0f;
        d[p + "Green"] = 1.0f;
        d[p + "Blue"] = 1.0f;
        d[p + "Alpha"] = 1.0f;
    }
    d["startParticleSize"] = 12.0f;
    d["finishParticleSize"] = 12.0f;
    d["blendFuncSource"] = 1;
    d["blendFuncDestination"] = 771;
    return d;
}

// Steps a system by hand for `seconds` in frames of `dt`.
void step(ParticleSystem* system, float seconds, float dt = 1.0f / 64.0f)
{
    const int frames = int(std::lround(seconds / dt));
    for (int i = 0; i < frames; ++i)
        system->update(dt);
}

} // namespace

class ParticleTest : public EngineFixture {};

TEST_F(ParticleTest, CountFollowsTheEmissionRateUpToMaxParticles)
{
    struct Case {
        const char* name;
        int maxParticles;
        float life;
        float rate; // 0: the rate the dictionary gives (maxParticles / life)
        float seconds;
        int expected;
    };
    const Case cases[] = {
        {"rate from the dictionary, half filled", 20, 2.0f, 0.0f, 1.0f, 10},
        // Refilling waits for a free slot, so the count hovers just under full.
        {"rate from the dictionary, kept near full past one life", 20, 2.0f, 0.0f, 3.0f, 19},
        {"set rate", 100, 10.0f, 16.0f, 1.0f, 16},
        {"set rate above capacity", 5, 10.0f, 100.0f, 1.0f, 5},
        {"short lives: births balance deaths", 100, 0.5f, 16.0f, 2.0f, 8},
        {"rate 0 emits nothing", 50, 1.0f, -1.0f, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* system = ParticleSystemQuad::create(steadyDict(c.maxParticles, c.life));
        ASSERT_NE(system, nullptr);
        if (c.rate > 0.0f)
            system->setEmissionRate(c.rate);
        else if (c.rate < 0.0f)
            system->setEmissionRate(0.0f);
        step(system, c.seconds);
        EXPECT_NEAR(system->getParticleCount(), c.expected, 1);
        EXPECT_LE(system->getParticleCount(), c.maxParticles);
    }
}

TEST_F(ParticleTest, GravityModeMovesParticlesBySpeedAndGravity)
{
    struct Case {
        float angle, speed;
        Vec2 gravity;
        float radialAccel;
        float seconds;
        Vec2 expected; // x0 + v t + a t^2 / 2
    };
    const Case cases[] = {
        {0.0f, 0.0f, Vec2(0, -100), 0.0f, 1.0f, Vec2(0, -50)},
        {0.0f, 30.0f, Vec2(0, -100), 0.0f, 1.0f, Vec2(30, -50)},
        {90.0f, 40.0f, Vec2(0, 0), 0.0f, 0.5f, Vec2(0, 20)},
        {180.0f, 20.0f, Vec2(10, 0), 0.0f, 2.0f, Vec2(-20, 0)},
        {90.0f, 10.0f, Vec2(0, 0), 20.0f, 1.0f, Vec2(0, 20)},   // pushed on away from the birth point
        {0.0f, 10.0f, Vec2(0, 0), -10.0f, 1.0f, Vec2(5, 0)},    // pulled back towards it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " speed " << c.speed);
        ValueMap d = steadyDict(1, 10.0f);
        d["angle"] = c.angle;
        d["speed"] = c.speed;
        d["gravityx"] = c.gravity.x;
        d["gravityy"] = c.gravity.y;
        d["radialAcceleration"] = c.radialAccel;
        ProbeSystem* system = ProbeSystem::create(d);
        ASSERT_NE(system, nullptr);
        system->setEmissionRate(1000.0f); // born on the first step
        step(system, c.seconds);
        ASSERT_EQ(system->getParticleCount(), 1);
        // Stepping in 1/64 s frames is within g * dt * t of the exact curve.
        const float tolerance = 0.05f + (c.gravity.length() + std::fabs(c.radialAccel)) * c.seconds / 64.0f;
        EXPECT_NEAR(system->offset(0).x, c.expected.x, tolerance);
        EXPECT_NEAR(system->offset(0).y, c.expected.y, tolerance);
    }
}

TEST_F(ParticleTest, RadiusModeRunsFromMaxRadiusToMinRadius)
{
    struct Case {
        float maxRadius, minRadius, rotatePerSecond;
    };
    const Case cases[] = {
        {50.0f, 10.0f, 90.0f}, // streaming in
        {0.0f, 40.0f, 0.0f},   // streaming out from the centre
        {25.0f, 25.0f, -180.0f},
    };
    const float life = 1.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxRadius << " -> " << c.minRadius);
        ValueMap d = steadyDict(1, life);
        d["emitterType"] = 1;
        d["maxRadius"] = c.maxRadius;
        d["minRadius"] = c.minRadius;
        d["rotatePerSecond"] = c.rotatePerSecond;
        d["angle"] = 30.0f;
        ProbeSystem* system = ProbeSystem::create(d);
        ASSERT_NE(system, nullptr);
        system->setEmissionRate(2000.0f);

        system->update(1.0f / 1024.0f);
        ASSERT_EQ(system->getParticleCount(), 1);
        EXPECT_NEAR(system->offset(0).length(), c.maxRadius, 0.1f);

        step(system, 0.75f);
        const float t = 0.75f + 1.0f / 1024.0f;
        EXPECT_NEAR(system->offset(0).length(), c.maxRadius + (c.minRadius - c.maxRadius) * t, 0.1f);
        if (system->offset(0).length() > 1.0f) {
            const float degrees = std::atan2(system->offset(0).y, system->offset(0).x) / 0.017453292f;
            float expected = 30.0f + c.rotatePerSecond * t;
            float diff = std::remainder(degrees - expected, 360.0f);
            EXPECT_NEAR(diff, 0.0f, 0.5f);
        }
    }
}

TEST_F(ParticleTest, DurationEndsEmissionUnlessEndless)
{
    struct Case {
        float duration;
        bool activeAfterTwoSeconds;
        int expectedCount; // rate 16 a second, lives of 10 s
    };
    const Case cases[] = {
        {-1.0f, true, 32},
        {0.5f, false, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "duration " << c.duration);
        ValueMap d = steadyDict(100, 10.0f);
        d["duration"] = c.duration;
        ParticleSystem* system = ParticleSystemQuad::create(d);
        ASSERT_NE(system, nullptr);
        system->setEmissionRate(16.0f);
        EXPECT_TRUE(system->isActive());
        step(system, 2.0f);
        EXPECT_EQ(system->isActive(), c.activeAfterTwoSeconds);
        EXPECT_NEAR(system->getParticleCount(), c.expectedCount, 1);

        // A reset starts the duration over; live particles stay.
        const int before = system->getParticleCount();
        system->resetSystem();
        EXPECT_TRUE(system->isActive());
        step(system, 0.25f);
        EXPECT_NEAR(system->getParticleCount(), before + 4, 1);
    }
}

TEST_F(ParticleTest, StoppedSystemEmptiesWithinLifePlusVariance)
{
    struct Case {
        float life, lifeVar;
    };
    const Case cases[] = {{1.0f, 0.0f}, {1.0f, 0.5f}, {1.0f, -0.5f}, {0.3f, 0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "life " << c.life << " variance " << c.lifeVar);
        ValueMap d = steadyDict(200, c.life);
        d["particleLifespanVariance"] = c.lifeVar;
        ParticleSystem* system = ParticleSystemQuad::create(d);
        ASSERT_NE(system, nullptr);
        EXPECT_FLOAT_EQ(system->getLife(), c.life);
        EXPECT_FLOAT_EQ(system->getLifeVar(), c.lifeVar);
        step(system, 2.0f);
        ASSERT_GT(system->getParticleCount(), 0);

        system->stopSystem();
        EXPECT_FALSE(system->isActive());
        const float timeLeft = system->getLife() + std::fabs(system->getLifeVar());
        // The youngest particles outlive the shortest possible life.
        step(system, 0.5f * (c.life - std::fabs(c.lifeVar)));
        EXPECT_GT(system->getParticleCount(), 0);
        step(system, timeLeft - 0.5f * (c.life - std::fabs(c.lifeVar)) + 1.0f / 64.0f);
        EXPECT_EQ(system->getParticleCount(), 0);
    }
}

TEST_F(ParticleTest, DictionaryWithMissingOrBadKeysIsHandled)
{
    // Every missing key reads 0: no particles, duration 0 (stops at once).
    ParticleSystem* empty = ParticleSystemQuad::create(ValueMap());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTotalParticles(), 0);
    EXPECT_EQ(empty->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    EXPECT_EQ(empty->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    empty->update(0.1f);
    EXPECT_FALSE(empty->isActive());
    EXPECT_EQ(empty->getParticleCount(), 0);

    // Absurd values: the capacity is bounded, a missing texture falls back
    // to the plain dot, an unknown emitter type is gravity mode.
    ValueMap bad = steadyDict(2000000000, 1.0f);
    bad["textureFileName"] = std::string("no-such-particle.png");
    bad["emitterType"] = 7;
    bad["speed"] = std::string("fast");
    ParticleSystem* system = ParticleSystemQuad::create(bad);
    ASSERT_NE(system, nullptr);
    EXPECT_LE(system->getTotalParticles(), 100000);
    EXPECT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    system->update(1.0f / 60.0f);
    EXPECT_GT(system->getParticleCount(), 0);

    // Negative and non-finite steps change nothing.
    ParticleSystem* steady = ParticleSystemQuad::create(steadyDict(10, 1.0f));
    steady->update(-1.0f);
    steady->update(std::nanf(""));
    EXPECT_EQ(steady->getParticleCount(), 0);
}

TEST_F(ParticleTest, RunsOnTheSchedulerUntilUnscheduledForManualStepping)
{
    Scene* scene = Scene::create();
    ParticleSystem* scheduled = ParticleSystemQuad::create(steadyDict(100, 10.0f));
    ParticleSystem* manual = ParticleSystemQuad::create(steadyDict(100, 10.0f));
    scene->addChild(scheduled);
    scene->addChild(manual);
    manual->unscheduleUpdate();
    runScene(scene);

    advance(30);
    EXPECT_GT(scheduled->getParticleCount(), 0);
    EXPECT_EQ(manual->getParticleCount(), 0);

    // Leaving the scene and coming back does not hand it to the scheduler again.
    manual->retain();
    manual->removeFromParentAndCleanup(false);
    scene->addChild(manual);
    manual->release();
    advance(30);
    EXPECT_EQ(manual->getParticleCount(), 0);
    manual->update(0.5f);
    EXPECT_GT(manual->getParticleCount(), 0);

    // A system not in a running scene doesn't move on its own.
    ParticleSystem* loose = ParticleSystemQuad::create(steadyDict(100, 10.0f));
    loose->retain();
    advance(30);
    EXPECT_EQ(loose->getParticleCount(), 0);
    loose->release();
}

namespace {

bool bright(const Color4B& c) { return c.r > 128 && c.g > 128 && c.b > 128; }

} // namespace

TEST_F(ParticleTest, FreeRelativeAndGroupedParticlesWhileTheEmitterOrItsParentMoves)
{
    // One still particle born at (40, 60); then the emitter, or the node
    // holding it, moves to (120, 60). Which place shows the particle?
    struct Case {
        ParticleSystem::PositionType type;
        bool moveParent;
        bool atOldPlace;
    };
    const Case cases[] = {
        {ParticleSystem::PositionType::FREE, false, true},
        {ParticleSystem::PositionType::RELATIVE, false, true},
        {ParticleSystem::PositionType::GROUPED, false, false},
        {ParticleSystem::PositionType::FREE, true, true},
        {ParticleSystem::PositionType::RELATIVE, true, false},
        {ParticleSystem::PositionType::GROUPED, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "position type " << int(c.type) << (c.moveParent ? ", parent moves" : ""));
        Scene* scene = Scene::create();
        Node* holder = Node::create();
        scene->addChild(holder);
        ParticleSystem* system = ParticleSystemQuad::create(steadyDict(1, 100.0f));
        ASSERT_NE(system, nullptr);
        system->setPositionType(c.type);
        system->setEmissionRate(1000.0f);
        system->setPosition(40, 60);
        holder->addChild(system);
        runScene(scene);
        advance(1);
        ASSERT_EQ(system->getParticleCount(), 1);
        EXPECT_TRUE(bright(pixelAt(40, 60)));

        if (c.moveParent)
            holder->setPosition(80, 0);
        else
            system->setPosition(120, 60);
        advance(1);
        EXPECT_EQ(bright(pixelAt(40, 60)), c.atOldPlace);
        EXPECT_EQ(bright(pixelAt(120, 60)), !c.atOldPlace);
    }
}

namespace {

// An 8x8 image file of one colour.
bool writeImage(const std::string& path, Color4B c)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return false;
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, c.r, c.g, c.b, c.a));
    const bool written = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return written;
}

// One white particle of 20 points, still at (80, 60), with the texture of `path`.
ParticleSystem* stillParticle(const std::string& path)
{
    ValueMap d = steadyDict(1, 100.0f);
    d["textureFileName"] = path;
    d["startParticleSize"] = d["finishParticleSize"] = 20.0f;
    d["sourcePositionx"] = 80.0f;
    d["sourcePositiony"] = 60.0f;
    ParticleSystem* system = ParticleSystemQuad::create(d);
    if (system) {
        system->setEmissionRate(1.0f);
        system->update(1.0f);
        system->unscheduleUpdate();
    }
    return system;
}

} // namespace

TEST_F(ParticleTest, AllParticlesDrawnTintedInOneCallWithTheTextureAndBlendOfTheFile)
{
    const std::string path = tempDir() + "/white.png";
    ASSERT_TRUE(writeImage(path, Color4B::WHITE));

    struct Case {
        const char* name;
        Color4F color;
        BlendFunc blend;
        Color4B background, expected;
    };
    const Case cases[] = {
        {"opaque orange", Color4F(1, 0.5f, 0, 1), BlendFunc::ALPHA_PREMULTIPLIED, Color4B(0, 0, 0, 255),
         Color4B(255, 128, 0, 255)},
        {"half transparent, premultiplied", Color4F(1, 0.5f, 0, 0.5f), BlendFunc::ALPHA_PREMULTIPLIED,
         Color4B(0, 0, 200, 255), Color4B(128, 64, 100, 255)},
        {"additive on grey", Color4F(0.25f, 0.25f, 0.25f, 1), BlendFunc{1, 1}, Color4B(100, 100, 100, 255),
         Color4B(164, 164, 164, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ValueMap d = steadyDict(50, 100.0f);
        d["textureFileName"] = path;
        d["startColorRed"] = d["finishColorRed"] = c.color.r;
        d["startColorGreen"] = d["finishColorGreen"] = c.color.g;
        d["startColorBlue"] = d["finishColorBlue"] = c.color.b;
        d["startColorAlpha"] = d["finishColorAlpha"] = c.color.a;
        d["blendFuncSource"] = int(c.blend.src);
        d["blendFuncDestination"] = int(c.blend.dst);
        d["startParticleSize"] = d["finishParticleSize"] = 20.0f;
        d["sourcePositionx"] = 80.0f;
        d["sourcePositiony"] = 60.0f;
        ParticleSystem* system = ParticleSystemQuad::create(d);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->getPosition(), Vec2(80, 60));
        EXPECT_EQ(system->getBlendFunc(), c.blend);
        system->setEmissionRate(1.0f);
        system->update(1.0f); // one particle, still at the emitter

        Scene* scene = Scene::create();
        scene->addChild(system);
        system->unscheduleUpdate();
        director()->setClearColor(c.background);
        runScene(scene);
        EXPECT_TRUE(colorNear(pixelAt(80, 60), c.expected, 4));
        EXPECT_TRUE(colorNear(pixelAt(80 + 8, 60 - 8), c.expected, 4)); // inside the 20-point quad
        EXPECT_TRUE(colorNear(pixelAt(80 + 14, 60), c.background, 4)); // outside it

        // Many particles: still one geometry call.
        system->setEmissionRate(1000.0f);
        system->update(0.1f);
        ASSERT_EQ(system->getParticleCount(), 50);
        advance(1, 0.0f);
        EXPECT_EQ(director()->getRenderer()->getDrawCalls(), 1);
        EXPECT_EQ(director()->getRenderer()->getDrawnTriangles(), 100);
    }
}

TEST_F(ParticleTest, ExplosionBurstsItsParticlesOnceAndKeepsItsSetters)
{
    ParticleExplosion* explosion = ParticleExplosion::createWithTotalParticles(200);
    ASSERT_NE(explosion, nullptr);
    explosion->setPositionType(ParticleSystem::PositionType::RELATIVE);
    explosion->setDuration(0.2f);
    explosion->setLife(0.6f);
    explosion->setStartColor(Color4F(0.7f, 0.1f, 0.2f, 1.0f));
    explosion->setStartColorVar(Color4F(0, 0, 0, 0));
    explosion->setEndColor(Color4F(0.7f, 0.1f, 0.2f, 0.0f));
    explosion->setEndColorVar(Color4F(0, 0, 0, 0));
    explosion->setStartSize(1.2f);
    explosion->setStartSizeVar(0.2f);
    explosion->setEndSize(0.8f);
    explosion->setGravity(Vec2(30, 0));
    explosion->setAngle(0.0f);
    explosion->setAngleVar(30.0f);
    explosion->setSpeed(10.0f);
    explosion->setSpeedVar(7.5f);
    EXPECT_EQ(explosion->getTotalParticles(), 200);
    EXPECT_FLOAT_EQ(explosion->getLife(), 0.6f);
    EXPECT_EQ(explosion->getPositionType(), ParticleSystem::PositionType::RELATIVE);

    // The whole burst leaves within the preset's short emission.
    step(explosion, 0.125f);
    EXPECT_EQ(explosion->getParticleCount(), 200);
    step(explosion, 0.125f);
    EXPECT_FALSE(explosion->isActive());
    step(explosion, 0.6f + std::fabs(explosion->getLifeVar()));
    EXPECT_EQ(explosion->getParticleCount(), 0);
}

TEST_F(ParticleTest, TextureComesBackWhenTheWindowIsRemade)
{
    const std::string path = tempDir() + "/red.png";
    ASSERT_TRUE(writeImage(path, Color4B::RED));
    ParticleSystem* system = stillParticle(path);
    ASSERT_NE(system, nullptr);
    system->retain();
    Scene* scene = Scene::create();
    scene->addChild(system);
    runScene(scene);
    EXPECT_TRUE(colorNear(pixelAt(80, 60), Color4B::RED));

    // A new window drops every GPU texture; the image is loaded again.
    system->removeFromParentAndCleanup(false);
    director()->purge();
    GLView* view = GLViewImpl::createWithRect("engine test", Rect(0, 0, 160, 120));
    ASSERT_NE(view, nullptr);
    director()->setOpenGLView(view);
    Scene* again = Scene::create();
    again->addChild(system);
    runScene(again);
    EXPECT_TRUE(colorNear(pixelAt(80, 60), Color4B::RED));
    system->release();
}
