#include "world/BodyGeometry.h"

#include <cfloat>
#include <cmath>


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

cocos2d::Vec2 intersectLines(float a1, float b1, float c1, float a2, float b2, float c2)
{
    const float d = a1 * b2 - b1 * a2;
    if (d == 0.0f)
        return cocos2d::Vec2(0.0f, 0.0f);
    return cocos2d::Vec2((b1 * c2 - c1 * b2) / d, (c1 * a2 - a1 * c2) / d);
}
