#include "world/BodyChecks.h"

#include <cmath>

#include <box2d/box2d.h>

bool isUsableBodyPosition(const b2Vec2& position)
{
    return std::isfinite(position.x) && std::isfinite(position.y) && std::fabs(position.x) <= kMaxBodyCoordinate
        && std::fabs(position.y) <= kMaxBodyCoordinate;
}

bool hasUsableMass(const b2Shape& shape, float density)
{
    // Box2D aborts when a body's rotational inertia about its centre is not
    // positive, which a shape of absurd size (its mass or inertia beyond a
    // float) or far from the body's origin gives.
    b2MassData mass;
    shape.ComputeMass(&mass, density);
    if (!std::isfinite(mass.mass) || !std::isfinite(mass.I) || !std::isfinite(mass.center.x)
        || !std::isfinite(mass.center.y))
        return false;
    return mass.mass <= 0.0f || mass.I - mass.mass * b2Dot(mass.center, mass.center) > 0.0f;
}
