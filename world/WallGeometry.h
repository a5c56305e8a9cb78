#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include <box2d/box2d.h>

#include "Vec2.h"

struct Polyline;

// Plane geometry of wall outlines. Indices wrap around the outline where a
// neighbour is asked for.

// The outline runs clockwise (y up): the sum of (x[i+1] - x[i]) * (y[i+1] +
// y[i]) over every edge is positive.
bool isPolygonClockwise(const std::vector<cocos2d::Vec2>& points);
// Every corner turns the same way (fewer than 4 points always count as
// convex; a straight corner counts as a right turn).
bool isPolygonConvex(const std::vector<cocos2d::Vec2>& points);
// normalize(rperp(p[k+1] - p[k-1])) at every corner, both ends of an open
// line included (they use the wrapped neighbours).
std::vector<cocos2d::Vec2> computeVertexNormals(const std::vector<cocos2d::Vec2>& points);
// One smoothing pass: an extra point on every edge longer than
// minEdgeLength whose end normals turn left by more than minEdgeAngle,
// between the edge's midpoint (factor 0) and the crossing of the two
// corner tangents (factor 1). Tangents that cross nowhere or farther from
// the midpoint than four times the edge's length count as crossing there.
std::vector<cocos2d::Vec2> smoothPolyline(const std::vector<cocos2d::Vec2>& points, float smoothFactor,
                                          float minEdgeLength, float minEdgeAngle, bool closed);
// Smoothing passes until one adds no point (each reads the last result).
// Thresholds under which every pass would add points stop at a bound (four
// times the corners, at least 64 and at most 4096 points).
std::vector<cocos2d::Vec2> smoothPolylineFully(const std::vector<cocos2d::Vec2>& points, float smoothFactor,
                                               float minEdgeLength, float minEdgeAngle, bool closed);
// Signed area (counter-clockwise positive); a repeated first point at the
// end is left out.
float polygonArea(const std::vector<cocos2d::Vec2>& points);
cocos2d::Vec2 polygonCentroid(const std::vector<cocos2d::Vec2>& points);
// The segments as one line: where two neighbours cross, their crossing;
// otherwise the first's end and the next's start. The closing pair of a
// loop is not joined.
std::vector<cocos2d::Vec2> joinOffsetSegments(const std::vector<std::pair<cocos2d::Vec2, cocos2d::Vec2>>& segments);

// The points a wall outline is built along (its bodies, joints and
// pictures): turned counter-clockwise, then smoothed as its kind is: a
// typed wall (internal or external) when it is convex and asks for
// smoothing; a plain wall whenever it is open, or when it is closed,
// convex and asks for it, with no edge shorter than four times its
// thickness. The walls and the arena limits both go by these.
std::vector<cocos2d::Vec2> builtWallPoints(const Polyline& polyline);

// The triangles of an outline, as corner triples (its fill, and a thin
// wall's body).
std::vector<std::array<cocos2d::Vec2, 3>> triangulateOutline(const std::vector<cocos2d::Vec2>& outline);

// One static body of a wall: where it is made and its fixtures' shapes in
// its own coordinates, in the order they are made.
struct WallBody {
    b2Vec2 position{0.0f, 0.0f};
    std::vector<b2EdgeShape> edges;
    std::vector<b2PolygonShape> triangles;
    std::vector<b2CircleShape> joints;
    // Made with the body before it from one piece of wall too large for a
    // body: what touches them touches one wall.
    bool joinedToPrevious = false;

    size_t fixtureCount() const { return edges.size() + triangles.size() + joints.size(); }
    void forEachShape(const std::function<void(const b2Shape& shape)>& fn) const;
};

// Box2D looks through the contacts of a pair's body each time its broad
// phase finds a pair, so no wall body may gather more fixtures than this:
// a wall that would is built of several, each holding the pieces of one
// square of the arena (kWallCellSize units a side), as many bodies to a
// square as it takes. Every shipped wall fits one body (152 fixtures at
// most).
constexpr size_t kMaxWallFixturesPerBody = 256;
constexpr float kWallCellSize = 24.0f;

// The bodies a wall outline is built of, in the order they are made, along
// its points as built (builtWallPoints): an internal wall's loop, solid
// from outside and again from inside; a thin plain wall's triangles; a
// thick one's round joints and its edges, each way. The walls are made of
// these, and the arena limits judge them by them.
std::vector<WallBody> wallBodies(const Polyline& polyline, const std::vector<cocos2d::Vec2>& built);
std::vector<WallBody> wallBodies(const Polyline& polyline);
