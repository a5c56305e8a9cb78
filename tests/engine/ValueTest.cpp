// The Value variant: kinds, conversions between them, containers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Value.h"

using namespace cocos2d;

TEST(ValueTest, ConversionsBetweenScalarKinds)
{
    struct Case {
        const char* name;
        Value value;
        Value::Type type;
        bool asBool;
        int asInt;
        float asFloat;
        const char* asString;
    };
    const Case cases[] = {
        {"none", Value(), Value::Type::NONE, false, 0, 0.0f, ""},
        {"true", Value(true), Value::Type::BOOLEAN, true, 1, 1.0f, "true"},
        {"int", Value(-42), Value::Type::INTEGER, true, -42, -42.0f, "-42"},
        {"zero int", Value(0), Value::Type::INTEGER, false, 0, 0.0f, "0"},
        {"unsigned blend factor", Value(771u), Value::Type::INTEGER, true, 771, 771.0f, "771"},
        {"float", Value(2.75f), Value::Type::FLOAT, true, 2, 2.75f, "2.75"},
        {"negative float truncates", Value(-0.5f), Value::Type::FLOAT, true, 0, -0.5f, "-0.5"},
        {"double", Value(0.1), Value::Type::DOUBLE, true, 0, 0.1f, "0.1"},
        {"C string stays a string", Value("particle_bubble.webp"), Value::Type::STRING, true, 0, 0.0f,
         "particle_bubble.webp"},
        {"numeric string", Value(std::string(" 12.5")), Value::Type::STRING, true, 12, 12.5f, " 12.5"},
        {"false string", Value("false"), Value::Type::STRING, false, 0, 0.0f, "false"},
        {"empty string", Value(""), Value::Type::STRING, false, 0, 0.0f, ""},
        {"huge float clamps", Value(1e20f), Value::Type::FLOAT, true, std::numeric_limits<int>::max(), 1e20f,
         "1e+20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.getType(), c.type);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_FLOAT_EQ(c.value.asFloat(), c.asFloat);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
    EXPECT_EQ(Value(std::nanf("")).asInt(), 0);
    EXPECT_TRUE(Value::Null.isNull());
}

TEST(ValueTest, ContainersCopyDeepAndCompareByContent)
{
    ValueMap props;
    props["maxParticles"] = Value(200);
    props["duration"] = Value(-1.0f);
    props["textureFileName"] = Value("particle_bubble.webp");
    props["colors"] = Value(ValueVector{Value(1.0f), Value(0.5f)});

    Value holder(props);
    ValueMap copy = holder.asValueMap();
    copy["maxParticles"] = Value(5);
    EXPECT_EQ(holder.asValueMap().at("maxParticles").asInt(), 200);
    EXPECT_EQ(holder.asValueMap().at("colors").asValueVector().size(), 2u);
    EXPECT_NE(Value(copy), holder);
    copy["maxParticles"] = Value(200);
    EXPECT_EQ(Value(copy), holder);

    // Reading a missing key through find gives nothing; a lookup of the
    // wrong container kind gives an empty one.
    EXPECT_EQ(props.find("emitterType"), props.end());
    EXPECT_TRUE(Value(3).asValueMap().empty());
    const Value text("x");
    EXPECT_TRUE(text.asValueVector().empty());

    // Assigning a value from inside itself keeps the data intact.
    Value nested(ValueVector{Value(ValueVector{Value(7)})});
    nested = nested.asValueVector()[0];
    ASSERT_EQ(nested.getType(), Value::Type::VECTOR);
    EXPECT_EQ(nested.asValueVector()[0].asInt(), 7);

    // Moving leaves the source empty.
    Value moved(std::move(holder));
    EXPECT_TRUE(holder.isNull());
    EXPECT_EQ(moved.asValueMap().size(), 4u);
}
