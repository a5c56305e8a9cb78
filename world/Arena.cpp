/*
 * Holds what an arena places and turns wall outlines into static Box2D bodies. Outlines come in
 * through addPolyline(), which also grows the bounds, and addWallsSpec() moves them all into one
 * spec, so it belongs after the last outline and the other specs. Walls are built in two stages:
 * the outline is cleaned and made into edge shapes, then each edge becomes a fixture of one static
 * body.
 */
#include "world/Arena.h"

#include <algorithm>
#include <utility>

#include "world/ArenaObjectSpec.h"
#include "world/BodyChecks.h"

Arena::Arena(Level* level_) : level(level_) {}

Arena::~Arena()
{
    for (GameObject::Spec* spec : specs)
        delete spec;
    // Only outlines not yet handed to a walls spec are still listed here.
    for (Polyline* polyline : polylines)
        delete polyline;
}

void Arena::addPolyline(Polyline* polyline)
{
    if (!polyline)
        return;
    polylines.push_back(polyline);
    for (const cocos2d::Vec2& p : polyline->points) {
        // Both tests for every coordinate: a first point sets both ends.
        if (p.x > boundsMax.x)
            boundsMax.x = p.x;
        if (p.x < boundsMin.x)
            boundsMin.x = p.x;
        if (p.y > boundsMax.y)
            boundsMax.y = p.y;
        if (p.y < boundsMin.y)
            boundsMin.y = p.y;
    }
}

cocos2d::Rect Arena::getBounds() const
{
    return cocos2d::Rect(boundsMin.x, boundsMin.y, boundsMax.x - boundsMin.x, boundsMax.y - boundsMin.y);
}

void Arena::addWallsSpec()
{
    if (polylines.empty())
        return;
    auto* walls = new ArenaObjectSpec();
    walls->polylines = std::move(polylines);
    walls->bounds = getBounds();
    specs.push_back(walls);
    // A moved-from vector's content is unspecified; clearing it makes sure the destructor does not
    // delete outlines the spec now holds.
    polylines.clear();
}

void Arena::setFailed(std::string reason)
{
    loadFailed = true;
    failureReason = std::move(reason);
}

namespace {

// Twice the signed area: positive for a counter-clockwise outline (y up).
float doubleSignedArea(const std::vector<b2Vec2>& points)
{
    float area = 0.0f;
    for (size_t i = 0, n = points.size(); i < n; ++i) {
        const b2Vec2& a = points[i];
        const b2Vec2& b = points[(i + 1) % n];
        // The unit square (0,0), (1,0), (1,1), (0,1) sums to 2, twice its area; in reverse order
        // it gives -2.
        area += a.x * b.y - b.x * a.y;
    }
    return area;
}

void addEdge(b2Body* body, const FixtureParams& params, const b2EdgeShape& edge)
{
    b2FixtureDef def = fixtureDefOf(params);
    def.shape = &edge;
    // Box2D clones the shape here, so the caller's edge may go out of scope afterwards.
    body->CreateFixture(&def);
}

bool isSamePoint(const b2Vec2& a, const b2Vec2& b)
{
    return b2DistanceSquared(a, b) <= b2_linearSlop * b2_linearSlop;
}

// The outline without repeated points and without points Box2D can't hold.
std::vector<b2Vec2> usablePoints(const std::vector<b2Vec2>& outline)
{
    std::vector<b2Vec2> points;
    points.reserve(outline.size());
    for (const b2Vec2& p : outline) {
        // Compares with the last point kept, not the last one read, so a run of tiny steps
        // collapses until one lies beyond the slop.
        if (isUsableBodyPosition(p) && (points.empty() || !isSamePoint(points.back(), p)))
            points.push_back(p);
    }
    return points;
}

} // namespace

std::vector<b2EdgeShape> wallEdges(const std::vector<b2Vec2>& outline, bool closed, bool solidInside)
{
    std::vector<b2EdgeShape> edges;
    // Box2D can't make an edge of (almost) no length: repeated points go,
    // and so do points it can't hold.
    std::vector<b2Vec2> points = usablePoints(outline);
    // A closed outline may repeat its first point at the end; the closing edge would then have no
    // length.
    if (closed && points.size() > 1 && isSamePoint(points.front(), points.back()))
        points.pop_back();
    const size_t n = points.size();
    if (n < 2)
        return edges;

    if (closed && n >= 3) {
        // A one-sided edge is solid on the right of its direction, which for
        // a counter-clockwise loop is the outside.
        const bool counterClockwise = doubleSignedArea(points) > 0.0f;
        // Solid from outside needs a counter-clockwise loop, solid from inside a clockwise one.
        // The order is reversed when it is the opposite: counter-clockwise with solidInside, or
        // clockwise without it.
        if (counterClockwise == solidInside)
            std::reverse(points.begin(), points.end());
        for (size_t i = 0; i < n; ++i) {
            b2EdgeShape edge;
            // The outer two arguments are the neighbours that smooth the joins. With four points,
            // edge 0 takes points 3, 0, 1, 2.
            edge.SetOneSided(points[(i + n - 1) % n], points[i], points[(i + 1) % n], points[(i + 2) % n]);
            edges.push_back(edge);
        }
        return edges;
    }

    // Also reached by a closed outline with just two points left, which gives a single edge.
    for (size_t i = 0; i + 1 < n; ++i) {
        b2EdgeShape edge;
        edge.SetTwoSided(points[i], points[i + 1]);
        edges.push_back(edge);
    }
    return edges;
}

std::vector<b2EdgeShape> twoWayWallEdges(const std::vector<b2Vec2>& outline)
{
    std::vector<b2EdgeShape> edges;
    // Repeated and unusable points go, as for any wall.
    const std::vector<b2Vec2> points = usablePoints(outline);
    const size_t n = points.size();
    if (n < 2)
        return edges;
    // Ghost points beyond the ends, straight on.
    std::vector<b2Vec2> line;
    line.reserve(n + 2);
    // For (0,0), (2,0) the line becomes (-2,0), (0,0), (2,0), (4,0).
    line.push_back(points[0] + (points[0] - points[1]));
    line.insert(line.end(), points.begin(), points.end());
    line.push_back(points[n - 1] + (points[n - 1] - points[n - 2]));
    for (int pass = 0; pass < 2; ++pass) {
        // The bounds keep the ghost points from forming edges themselves: n points give n - 1
        // edges per pass.
        for (size_t i = 1; i + 2 < line.size(); ++i) {
            b2EdgeShape edge;
            edge.SetOneSided(line[i - 1], line[i], line[i + 1], line[i + 2]);
            edges.push_back(edge);
        }
        // Reversed, the second pass makes the same segments facing the other way, which closes the
        // side the first left open.
        std::reverse(line.begin(), line.end());
    }
    return edges;
}

namespace {

b2Body* wallBodyOf(b2World* world, const FixtureParams& params, const std::vector<b2EdgeShape>& edges)
{
    if (!world)
        return nullptr;
    b2BodyDef bodyDef;
    bodyDef.type = b2_staticBody;
    bodyDef.position.Set(params.position.x, params.position.y);
    bodyDef.angle = 0.0f;
    b2Body* body = world->CreateBody(&bodyDef);
    for (const b2EdgeShape& edge : edges)
        addEdge(body, params, edge);
    return body;
}

} // namespace

b2Body* createWallBody(b2World* world, const FixtureParams& params, const std::vector<b2Vec2>& outline, bool closed,
                       bool solidInside)
{
    // The world is tested here too, so that no edges are computed when the result is null anyway.
    return wallBodyOf(world, params, world ? wallEdges(outline, closed, solidInside) : std::vector<b2EdgeShape>());
}

b2Body* createTwoWayWallBody(b2World* world, const FixtureParams& params, const std::vector<b2Vec2>& outline)
{
    return wallBodyOf(world, params, world ? twoWayWallEdges(outline) : std::vector<b2EdgeShape>());
}
