#pragma once

#include <cstdint>
#include <vector>

#include "Geometry.h"
#include "Types.h"

class b2PolygonShape;
struct b2FixtureDef;

// The physics values of one fixture, passed by value. Arena entries, the
// drone catalogue and the player fill it; the physics object, the shape
// cache, the wall builder and the chain builder read it.
struct FixtureParams {
    // Read only by the wall builder, which puts its body here.
    cocos2d::Vec2 position;
    // Box2D body type (0 static, 2 dynamic); physics objects take theirs
    // from their Spec's `dynamic` instead.
    int bodyType = 0;
    float density = 1.0f;
    float friction = 0.5f;
    float restitution = 0.5f;
    // Kept with the record; no fixture built here reads them.
    float spare1 = 0.0f;
    float spare2 = 0.0f;
    bool isSensor = false;
    uint16_t categoryBits = 0x0001;
    uint16_t maskBits = 0xFFFF;
};

// One fixture of a physics Spec: a polygon (vertices in body coordinates)
// or, with no vertices, a circle of `radius` around `centre`.
struct FixtureSpec {
    FixtureParams params;
    std::vector<cocos2d::Vec2> vertices;
    cocos2d::Color4B debugColor;
    float radius = 0.0f;
    cocos2d::Vec2 centre;
};

// The Box2D fixture definition of these values (group 0); the caller sets
// the shape. A negative or broken density counts as none.
b2FixtureDef fixtureDefOf(const FixtureParams& params);

// Grows `rect` to hold `point`. The zero rect counts as empty: it takes the
// point as its origin (so a first point at (0, 0) leaves it as it is).
void expandRectToPoint(cocos2d::Rect& rect, const cocos2d::Vec2& point);

// Box2D aborts on a polygon of more than 8 points, on points it can't make
// a hull of, and on a hull without area. These keep the first 8 points and
// say whether Box2D can take them; makePolygonShape sets the shape only
// then. Every polygon from data goes through here.
bool isUsablePolygon(const std::vector<cocos2d::Vec2>& points);
bool makePolygonShape(const std::vector<cocos2d::Vec2>& points, b2PolygonShape& shape);
