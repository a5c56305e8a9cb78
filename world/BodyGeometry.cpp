#include "world/BodyGeometry.h"

#include <cfloat>
#include <cmath>

#include "app/Random.h"

b2DistanceOutput computeBodyDistance(b2Body* a, b2Body* b)
{
    b2DistanceOutput best{};
    best.distance = -1.0f;

    b2DistanceInput input;
    input.transformA = a->GetTransform();
    input.transformB = b->GetTransform();
    input.useRadii = true;

    for (b2Fixture* fa = a->GetFixtureList(); fa; fa = fa->GetNext()) {
        for (b2Fixture* fb = b->GetFixtureList(); fb; fb = fb->GetNext()) {
            input.proxyA.Set(fa->GetShape(), 0);
            input.proxyB.Set(fb->GetShape(), 0);
            b2SimplexCache cache;
            cache.count = 0;
            b2DistanceOutput output;
            b2Distance(&output, &cache, &input);
            // Ties keep the earlier pair.
            if (best.distance == -1.0f || best.distance > output.distance)
                best = output;
        }
    }
    return best;
}

b2AABB getBodyLocalAABB(b2Body* body)
{
    b2AABB box;
    box.lowerBound.Set(FLT_MAX, FLT_MAX);
    box.upperBound.Set(-FLT_MAX, -FLT_MAX);

    b2Transform identity;
    identity.SetIdentity();
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        const b2Shape* shape = fixture->GetShape();
        for (int32 child = 0; child < shape->GetChildCount(); ++child) {
            b2AABB childBox;
            shape->ComputeAABB(&childBox, identity, child);
            box.lowerBound = b2Min(box.lowerBound, childBox.lowerBound);
            box.upperBound = b2Max(box.upperBound, childBox.upperBound);
        }
    }
    return box;
}

float getBodyRadius(b2Body* body)
{
    const b2AABB box = getBodyLocalAABB(body);
    // Widened in double: the inverted box of a body without fixtures gives
    // infinity rather than an overflow in float.
    const double rx = std::fmax(std::fabs(box.lowerBound.x), std::fabs(box.upperBound.x));
    const double ry = std::fmax(std::fabs(box.lowerBound.y), std::fabs(box.upperBound.y));
    const double r = std::sqrt(rx * rx + ry * ry);
    return r > FLT_MAX ? INFINITY : static_cast<float>(r);
}

namespace {

// Whether the two filters let their fixtures touch, as Box2D's own contact
// filter decides.
bool filtersTouch(const b2Filter& a, const b2Filter& b)
{
    if (a.groupIndex == b.groupIndex && a.groupIndex != 0)
        return a.groupIndex > 0;
    return (a.maskBits & b.categoryBits) != 0 && (a.categoryBits & b.maskBits) != 0;
}

class NewContactCount : public b2QueryCallback {
public:
    NewContactCount(const b2Body* body_, const b2Filter& filter_) : body(body_), filter(filter_) {}

    bool ReportFixture(b2Fixture* other) override
    {
        const b2Body* otherBody = other->GetBody();
        if (otherBody != body && (moving || otherBody->GetType() == b2_dynamicBody)
            && filtersTouch(filter, other->GetFilterData()))
            ++count;
        return true;
    }

    const b2Body* body;
    b2Filter filter;
    bool moving = body->GetType() == b2_dynamicBody;
    size_t count = 0;
};

} // namespace

size_t countNewContacts(const b2World* world, const b2Body* body, const uint16_t* maskBits)
{
    if (!world || !body)
        return 0;
    size_t count = 0;
    const b2Vec2 margin(b2_aabbExtension, b2_aabbExtension);
    for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        b2Filter filter = fixture->GetFilterData();
        if (maskBits)
            filter.maskBits = *maskBits;
        NewContactCount query(body, filter);
        const b2Shape* shape = fixture->GetShape();
        for (int32 child = 0; child < shape->GetChildCount(); ++child) {
            b2AABB box;
            shape->ComputeAABB(&box, body->GetTransform(), child);
            box.lowerBound -= margin;
            box.upperBound += margin;
            world->QueryAABB(&query, box);
        }
        count += query.count;
    }
    return count;
}

cocos2d::Vec2 intersectLines(float a1, float b1, float c1, float a2, float b2, float c2)
{
    const float d = a1 * b2 - b1 * a2;
    if (d == 0.0f)
        return cocos2d::Vec2(0.0f, 0.0f);
    return cocos2d::Vec2((b1 * c2 - c1 * b2) / d, (c1 * a2 - a1 * c2) / d);
}

std::function<cocos2d::Vec2(float)> makeRandomWobble(float size, float period)
{
    // Each axis gets its own second period between a quarter of the period
    // and the whole of it.
    const float r1 = rand01();
    const float r2 = rand01();
    const float periodX = r1 * 0.75f * period + 0.25f * period;
    const float periodY = r2 * 0.75f * period + 0.25f * period;
    const float amplitude = size * 0.5f;
    constexpr float twoPi = 6.2831853f;
    return [period, periodX, amplitude, periodY](float t) {
        const float common = std::sin(twoPi * t / period);
        return cocos2d::Vec2(amplitude * (common + std::sin(twoPi * t / periodX)),
                             amplitude * (common + std::sin(twoPi * t / periodY)));
    };
}
