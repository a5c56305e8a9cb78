/*
 * Checks that the emitter property set fills a cocos2d ValueMap with the key names and value types
 * the engine's particle loader reads. The two helpers look up one key and compare both its stored
 * type and its value; the tests use them on a freshly built set, after a run of setters, and after
 * overwrites and a copy. The last test hands the finished map to the engine itself and reads the
 * results back from the particle system, so a key spelled wrongly in both setter and test would
 * show up there for the properties it covers.
 */
#include <gtest/gtest.h>

#include <string>

#include "ParticleSystem.h"
#include "effects/ParticleEmitterProps.h"

using cocos2d::Value;

namespace {

void expectFloat(const cocos2d::ValueMap& map, const std::string& key, float expected)
{
    auto it = map.find(key);
    // A fatal assertion returns from this helper only, which keeps the end iterator from being
    // dereferenced below; the calling test carries on with its next check.
    ASSERT_NE(it, map.end()) << key;
    // The type is compared on its own because asFloat() also converts other kinds: an integer 3
    // would pass the value check alone.
    EXPECT_EQ(it->second.getType(), Value::Type::FLOAT) << key;
    EXPECT_FLOAT_EQ(it->second.asFloat(), expected) << key;
}

void expectInt(const cocos2d::ValueMap& map, const std::string& key, int expected)
{
    auto it = map.find(key);
    ASSERT_NE(it, map.end()) << key;
    EXPECT_EQ(it->second.getType(), Value::Type::INTEGER) << key;
    EXPECT_EQ(it->second.asInt(), expected) << key;
}

} // namespace

TEST(ParticleEmitterProps, NewSetIsAnEndlessPremultipliedEmitter)
{
    ParticleEmitterProps plain;
    EXPECT_EQ(plain.dictionary.size(), 4u);
    expectInt(plain.dictionary, "blendFuncSource", 1);
    // Together with the source factor this is the pair the last test reads back from the engine as
    // ALPHA_PREMULTIPLIED.
    expectInt(plain.dictionary, "blendFuncDestination", 771);
    expectFloat(plain.dictionary, "duration", -1.0f);
    expectInt(plain.dictionary, "emitterType", 0);

    ParticleEmitterProps textured(1, "particle_bubble.webp");
    EXPECT_EQ(textured.dictionary.size(), 5u);
    expectInt(textured.dictionary, "emitterType", 1);
    // Counted first because operator[] on the map inserts an empty Value for a missing key.
    ASSERT_EQ(textured.dictionary.count("textureFileName"), 1u);
    EXPECT_EQ(textured.dictionary["textureFileName"].getType(), Value::Type::STRING);
    EXPECT_EQ(textured.dictionary["textureFileName"].asString(), "particle_bubble.webp");
}

TEST(ParticleEmitterProps, SettersWriteTheEngineKeys)
{
    ParticleEmitterProps props;
    props.setMaxParticles(12);
    props.setSourcePosition({1.5f, -2.0f});
    props.setSourcePositionVariance({3.0f, 4.0f});
    props.setGravity({0.0f, -9.0f});
    props.setRotationIsDir(true);
    props.setStartColor(cocos2d::Color4F(1.0f, 0.5f, 0.0f, 1.0f));
    props.setFinishColorVariance(cocos2d::Color4F(0.1f, 0.2f, 0.3f, 0.4f));
    props.setBlendFunc(cocos2d::BlendFunc::ADDITIVE);
    props.setMinRadiusVariance(2.5f);
    props.setRotatePerSecondVariance(7.0f);

    expectInt(props.dictionary, "maxParticles", 12);
    expectFloat(props.dictionary, "sourcePositionx", 1.5f);
    expectFloat(props.dictionary, "sourcePositiony", -2.0f);
    expectFloat(props.dictionary, "sourcePositionVariancex", 3.0f);
    expectFloat(props.dictionary, "sourcePositionVariancey", 4.0f);
    expectFloat(props.dictionary, "gravityx", 0.0f);
    expectFloat(props.dictionary, "gravityy", -9.0f);
    ASSERT_EQ(props.dictionary["rotationIsDir"].getType(), Value::Type::BOOLEAN);
    EXPECT_TRUE(props.dictionary["rotationIsDir"].asBool());
    expectFloat(props.dictionary, "startColorRed", 1.0f);
    expectFloat(props.dictionary, "startColorGreen", 0.5f);
    expectFloat(props.dictionary, "startColorBlue", 0.0f);
    expectFloat(props.dictionary, "startColorAlpha", 1.0f);
    expectFloat(props.dictionary, "finishColorVarianceRed", 0.1f);
    expectFloat(props.dictionary, "finishColorVarianceAlpha", 0.4f);
    // The constructor already wrote 1 and 771 here, so these two lines also show that the setter
    // replaces the default blend pair.
    expectInt(props.dictionary, "blendFuncSource", cocos2d::BlendFunc::ADDITIVE.src);
    expectInt(props.dictionary, "blendFuncDestination", cocos2d::BlendFunc::ADDITIVE.dst);
    expectFloat(props.dictionary, "minRadiusVariance", 2.5f);
    expectFloat(props.dictionary, "rotatePerSecondVariance", 7.0f);
}

TEST(ParticleEmitterProps, LaterValuesReplaceAndCopiesAreIndependent)
{
    ParticleEmitterProps props;
    props.setSpeed(10.0f);
    props.setDuration(2.0f);
    props.setDuration(3.0f);
    props.setEmitterType(1); // radius mode keeps the gravity keys already written
    expectFloat(props.dictionary, "duration", 3.0f);
    expectInt(props.dictionary, "emitterType", 1);
    expectFloat(props.dictionary, "speed", 10.0f);
    // Four keys from the constructor plus speed make five; the repeated duration and the new
    // emitter type overwrite their entries.
    EXPECT_EQ(props.dictionary.size(), 5u);

    ParticleEmitterProps copy = props;
    // One key the original has and one it lacks, so both overwriting and inserting in the copy are
    // tried.
    copy.setSpeed(20.0f);
    copy.setAngle(45.0f);
    expectFloat(props.dictionary, "speed", 10.0f);
    EXPECT_EQ(props.dictionary.count("angle"), 0u);
    expectFloat(copy.dictionary, "speed", 20.0f);
}

TEST(ParticleEmitterProps, EngineBuildsASystemFromTheSet)
{
    ParticleEmitterProps props;
    props.setMaxParticles(7);
    props.setParticleLifespan(1.5f);
    // A negative variance must reach the engine as given, neither clamped nor made positive.
    props.setParticleLifespanVariance(-0.5f);
    // create() returns an autoreleased object, so this pointer holds only until the pool is
    // cleared at the end.
    cocos2d::ParticleSystemQuad* system = cocos2d::ParticleSystemQuad::create(props.dictionary);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), 7);
    EXPECT_FLOAT_EQ(system->getLife(), 1.5f);
    EXPECT_FLOAT_EQ(system->getLifeVar(), -0.5f);
    // Never set in this test: the endless duration comes from the constructor's defaults, as does
    // the blend function.
    EXPECT_FLOAT_EQ(system->getDuration(), -1.0f);
    EXPECT_EQ(system->getBlendFunc(), cocos2d::BlendFunc::ALPHA_PREMULTIPLIED);
    cocos2d::AutoreleasePool::getCurrentPool()->clear();
}
