#pragma once

#include <utility>
#include <vector>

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
