#pragma once

#include <box2d/box2d.h>
#include <box2d/b2_distance.h> // not pulled in by box2d.h

#include "Vec2.h"

// Geometry of bodies and lines: the proximity tracker's distances and the
// HUD's edge markers.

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

// Where a1 x + b1 y + c1 = 0 meets a2 x + b2 y + c2 = 0; (0, 0) for
// parallel or identical lines.
cocos2d::Vec2 intersectLines(float a1, float b1, float c1, float a2, float b2, float c2);
