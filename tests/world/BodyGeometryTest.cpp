// Geometry helpers on real Box2D bodies: closest distance over fixture
// pairs, the local box and the origin-centred radius, line intersection.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "world/BodyGeometry.h"

namespace {

// Each test gets a new world, which owns the bodies made here and frees them with itself. No test
// steps it: the helpers are checked on the poses as set.
class BodyGeometryTest : public ::testing::Test {
protected:
    b2Body* body(float x, float y, b2BodyType type = b2_dynamicBody)
    {
        b2BodyDef def;
        def.type = type;
        def.position.Set(x, y);
        return world.CreateBody(&def);
    }
    // The centre is in the body's own frame, so a circle at (-5, 0) on a body at x = 10 lies at x
    // = 5.
    static void circle(b2Body* b, float radius, b2Vec2 centre = b2Vec2(0, 0))
    {
        b2CircleShape shape;
        shape.m_radius = radius;
        shape.m_p = centre;
        b->CreateFixture(&shape, 1.0f);
    }
    // SetAsBox wants half sizes and a centre: corners (4, -1) and (6, 1) become half sizes (1, 1)
    // around (5, 0).
    static void box(b2Body* b, b2Vec2 lower, b2Vec2 upper)
    {
        b2PolygonShape shape;
        const b2Vec2 half = 0.5f * (upper - lower);
        shape.SetAsBox(half.x, half.y, 0.5f * (upper + lower), 0.0f);
        b->CreateFixture(&shape, 1.0f);
    }

    b2World world{b2Vec2(0, 0)};
};

TEST_F(BodyGeometryTest, DistanceIsTheClosestOverAllFixturePairs)
{
    b2Body* a = body(0, 0);
    circle(a, 1.0f);
    b2Body* b = body(10, 0);
    circle(b, 1.0f);                   // 8 away from a
    circle(b, 1.0f, b2Vec2(-5, 0));    // 3 away from a
    circle(b, 0.5f, b2Vec2(-5, 0.2f)); // farther than the one above

    // The second circle's centre is 5 from a's, and taking off both radii leaves 3. The third is
    // nearer in neither way: sqrt(25.04) - 1.5 is about 3.5. The winner is in the middle, so
    // keeping just the first or last pair would fail.
    const b2DistanceOutput out = computeBodyDistance(a, b);
    EXPECT_NEAR(out.distance, 3.0f, 1e-4f);
    // The points lie on the surfaces, radii included: x = 1 on a and x = 4 on b.
    EXPECT_NEAR(out.pointA.x, 1.0f, 1e-4f);
    EXPECT_NEAR(out.pointB.x, 4.0f, 1e-4f);
}

TEST_F(BodyGeometryTest, OverlappingFixturesAreAtDistanceZero)
{
    b2Body* a = body(0, 0);
    box(a, b2Vec2(-1, -1), b2Vec2(1, 1));
    b2Body* b = body(1.5f, 0);
    circle(b, 1.0f);
    // The circle reaches from x = 0.5 into a box ending at x = 1. Overlap gives zero, not a
    // negative depth.
    EXPECT_FLOAT_EQ(computeBodyDistance(a, b).distance, 0.0f);
}

TEST_F(BodyGeometryTest, DistanceFollowsTheBodiesTransforms)
{
    b2Body* a = body(0, 0);
    circle(a, 1.0f);
    b2Body* b = body(0, 0);
    box(b, b2Vec2(4, -1), b2Vec2(6, 1)); // 3 to the right of a's circle
    // The tolerance leaves room for the thin skin Box2D puts around polygons.
    EXPECT_NEAR(computeBodyDistance(a, b).distance, 3.0f, 0.02f);
    // Turned half round, the box lies 3 to the left instead.
    b->SetTransform(b2Vec2(0, 0), b2_pi);
    const b2DistanceOutput out = computeBodyDistance(a, b);
    EXPECT_NEAR(out.distance, 3.0f, 0.02f);
    // The distance is 3 on either side, so only the sign of the point proves that the rotation was
    // used.
    EXPECT_LT(out.pointB.x, 0.0f);
}

TEST_F(BodyGeometryTest, DistanceWithoutFixturesIsMinusOne)
{
    b2Body* a = body(0, 0);
    circle(a, 1.0f);
    b2Body* bare = body(3, 0);
    // No real distance is negative, so -1 can be told from touching bodies. Either body may be the
    // bare one.
    EXPECT_EQ(computeBodyDistance(a, bare).distance, -1.0f);
    EXPECT_EQ(computeBodyDistance(bare, a).distance, -1.0f);
}

TEST_F(BodyGeometryTest, LocalBoxAndRadiusInTheBodysOwnFrame)
{
    b2Body* round = body(50, -20);
    round->SetTransform(round->GetPosition(), 1.0f); // pose does not matter
    circle(round, 2.0f);
    const b2AABB roundBox = getBodyLocalAABB(round);
    EXPECT_FLOAT_EQ(roundBox.lowerBound.x, -2.0f);
    EXPECT_FLOAT_EQ(roundBox.lowerBound.y, -2.0f);
    EXPECT_FLOAT_EQ(roundBox.upperBound.x, 2.0f);
    EXPECT_FLOAT_EQ(roundBox.upperBound.y, 2.0f);
    // The corner of the box, not the circle's radius.
    EXPECT_NEAR(getBodyRadius(round), std::sqrt(8.0f), 1e-5f);

    // An off-centre box reaches sqrt(3^2 + 1^2) (plus the polygon skin).
    b2Body* offset = body(0, 0, b2_staticBody);
    box(offset, b2Vec2(1, 0), b2Vec2(3, 1));
    EXPECT_NEAR(getBodyRadius(offset), std::sqrt(10.0f), 0.02f);
}

TEST_F(BodyGeometryTest, BoxCoversEveryChildOfAChain)
{
    b2Body* wall = body(0, 0, b2_staticBody);
    const b2Vec2 points[] = {b2Vec2(-4, 0), b2Vec2(0, 5), b2Vec2(3, -2)};
    b2ChainShape chain;
    // A loop of three points has three child edges. The first, from (-4, 0) to (0, 5), misses the
    // point (3, -2), so one child's box is not enough.
    chain.CreateLoop(points, 3);
    wall->CreateFixture(&chain, 0.0f);
    const b2AABB box = getBodyLocalAABB(wall);
    EXPECT_NEAR(box.lowerBound.x, -4.0f, 0.02f);
    EXPECT_NEAR(box.lowerBound.y, -2.0f, 0.02f);
    EXPECT_NEAR(box.upperBound.x, 3.0f, 0.02f);
    EXPECT_NEAR(box.upperBound.y, 5.0f, 0.02f);
}

TEST_F(BodyGeometryTest, BodyWithoutFixturesHasAnInvertedBoxAndInfiniteRadius)
{
    b2Body* bare = body(1, 1);
    const b2AABB box = getBodyLocalAABB(bare);
    // The lower bound starts at the largest float and the upper at the smallest, ready to be
    // merged with real boxes. Squaring such values overflows a float, hence the infinite radius;
    // callers must expect it for a bare body.
    EXPECT_EQ(box.lowerBound.x, FLT_MAX);
    EXPECT_EQ(box.upperBound.y, -FLT_MAX);
    EXPECT_TRUE(std::isinf(getBodyRadius(bare)));
}

TEST(IntersectLinesTest, SolvesOrGivesZeroForParallelLines)
{
    // Each line is a*x + b*y + c = 0, so (1, 0, -2) is x = 2. The coefficients need not be
    // normalised.
    struct Case {
        float a1, b1, c1, a2, b2, c2;
        float x, y;
    };
    const Case cases[] = {
        {0, 1, 0, 1, 0, -2, 2, 0},       // y = 0 and x = 2
        {1, -1, 0, 1, 1, -4, 2, 2},      // y = x and y = 4 - x
        {0, 1, 0, 0, 2, -3, 0, 0},       // parallel
        {1, 1, -1, 2, 2, -2, 0, 0},      // the same line twice
        {3, 0, 6, 0, -0.5f, 1, -2, 2},   // x = -2 and y = 2
    };
    for (const Case& c : cases) {
        // Lines are parallel when a1*b2 - a2*b1 is zero, as in 1*2 - 2*1 for the repeated line.
        // The zero point given then looks just like a true crossing at the origin.
        const cocos2d::Vec2 p = intersectLines(c.a1, c.b1, c.c1, c.a2, c.b2, c.c2);
        EXPECT_NEAR(p.x, c.x, 1e-6f);
        EXPECT_NEAR(p.y, c.y, 1e-6f);
    }
}

} // namespace
