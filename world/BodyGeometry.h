#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include <box2d/box2d.h>
#include <box2d/b2_distance.h> // not pulled in by box2d.h

#include "Vec2.h"

// Geometry shared by the proximity tracker, the HUD's edge markers and the
// menus' idle floating.

// The closest points of two bodies over every pair of their fixtures, skins
// included. Distance -1 when either body has no fixture.
b2DistanceOutput computeBodyDistance(b2Body* a, b2Body* b);

// The box the body's fixtures cover in its own frame; inverted
// (FLT_MAX .. -FLT_MAX) for a body without fixtures.
b2AABB getBodyLocalAABB(b2Body* body);

// Distance from the body's origin to the corner of the smallest
// origin-centred box holding it: never less than its reach in any
// direction. Infinite for a body without fixtures.
float getBodyRadius(b2Body* body);

// The contacts the physics world's next step would start for `body`, as
// its broad phase finds them: the fixture pairs whose boxes (as it files
// them, margin and all) meet, with a body that is not this one, one of the
// two moving, that the filters let touch (with `maskBits` in place of the
// body's own on all its fixtures, when given). Works out the body's boxes
// from its shapes, so a body taken out of the world (disabled) is counted
// as it would come back. Contacts it has already are counted again.
size_t countNewContacts(const b2World* world, const b2Body* body, const uint16_t* maskBits = nullptr);

// Where a1 x + b1 y + c1 = 0 meets a2 x + b2 y + c2 = 0; (0, 0) for
// parallel or identical lines.
cocos2d::Vec2 intersectLines(float a1, float b1, float c1, float a2, float b2, float c2);

// A smooth random drift: two sines per axis, one shared, so the offset
// loops without visibly repeating and stays within +-size on each axis.
// Each call draws a new path.
std::function<cocos2d::Vec2(float)> makeRandomWobble(float size, float period);
