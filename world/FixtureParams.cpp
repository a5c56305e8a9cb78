#include "world/FixtureParams.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

namespace {
float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }
} // namespace

b2FixtureDef fixtureDefOf(const FixtureParams& params)
{
    b2FixtureDef def;
    // A negative or broken density would leave the body without a usable
    // mass; it counts as none.
    def.density = params.density > 0.0f ? params.density : 0.0f;
    def.friction = finiteOr(params.friction, 0.0f);
    def.restitution = finiteOr(params.restitution, 0.0f);
    def.isSensor = params.isSensor;
    def.filter.categoryBits = params.categoryBits;
    def.filter.maskBits = params.maskBits;
    def.filter.groupIndex = 0;
    return def;
}

void expandRectToPoint(cocos2d::Rect& rect, const cocos2d::Vec2& point)
{
    if (rect.origin.x == 0.0f && rect.origin.y == 0.0f && rect.size.width == 0.0f && rect.size.height == 0.0f) {
        rect.origin = point;
        return;
    }
    if (rect.origin.x > point.x) {
        rect.size.width += rect.origin.x - point.x;
        rect.origin.x = point.x;
    } else if (point.x > rect.getMaxX()) {
        rect.size.width = point.x - rect.origin.x;
    }
    if (rect.origin.y > point.y) {
        rect.size.height += rect.origin.y - point.y;
        rect.origin.y = point.y;
    } else if (point.y > rect.getMaxY()) {
        rect.size.height = point.y - rect.origin.y;
    }
}

namespace {

// Corners farther out make masses and inertias beyond what Box2D holds in a
// float (it then aborts); no outline of the game comes near.
constexpr float kMaxCorner = 1.0e5f;

float cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The points Box2D would keep: the first 8, without near-duplicates (it
// welds points closer than half its linear slop). Empty when a point is
// not finite.
std::vector<b2Vec2> weldedPoints(const std::vector<cocos2d::Vec2>& points)
{
    std::vector<b2Vec2> kept;
    const size_t n = std::min<size_t>(points.size(), b2_maxPolygonVertices);
    const float weld = 0.5f * b2_linearSlop;
    for (size_t i = 0; i < n; ++i) {
        const b2Vec2 v(points[i].x, points[i].y);
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || std::fabs(v.x) > kMaxCorner || std::fabs(v.y) > kMaxCorner)
            return {};
        bool unique = true;
        for (const b2Vec2& k : kept) {
            if (b2DistanceSquared(v, k) < weld * weld) {
                unique = false;
                break;
            }
        }
        if (unique)
            kept.push_back(v);
    }
    return kept;
}

} // namespace

bool isUsablePolygon(const std::vector<cocos2d::Vec2>& points)
{
    std::vector<b2Vec2> p = weldedPoints(points);
    if (p.size() < 3)
        return false;
    // Convex hull (monotone chain, collinear points dropped); Box2D's own
    // hull of the same points is no smaller.
    std::sort(p.begin(), p.end(), [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<b2Vec2> hull(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0.0f)
            --k;
        hull[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], p[i - 1]) <= 0.0f)
            --k;
        hull[k++] = p[i - 1];
    }
    if (k < 4) // the first point closes the hull
        return false;
    hull.resize(k - 1);
    // Box2D asserts on an area it can't tell from zero and on edges of no
    // length; ask for a clear margin over both.
    // Box2D works in float around its first corner: its error grows with
    // the square of the outline's size, so a sliver also needs an area that
    // is no tiny fraction of that square.
    double area = 0.0;
    double extent = 0.0;
    const b2Vec2 origin = hull[0];
    for (size_t i = 0; i < hull.size(); ++i) {
        const b2Vec2& a = hull[i];
        const b2Vec2& b = hull[(i + 1) % hull.size()];
        const double ax = double(a.x) - origin.x, ay = double(a.y) - origin.y;
        const double bx = double(b.x) - origin.x, by = double(b.y) - origin.y;
        area += ax * by - ay * bx;
        extent = std::max(extent, ax * ax + ay * ay);
        if ((b - a).LengthSquared() <= 100.0f * b2_epsilon * b2_epsilon)
            return false;
    }
    area *= 0.5;
    return area > 100.0 * b2_epsilon && area > 1.0e-4 * extent;
}

bool makePolygonShape(const std::vector<cocos2d::Vec2>& points, b2PolygonShape& shape)
{
    if (!isUsablePolygon(points))
        return false;
    const size_t n = std::min<size_t>(points.size(), b2_maxPolygonVertices);
    b2Vec2 vertices[b2_maxPolygonVertices];
    for (size_t i = 0; i < n; ++i)
        vertices[i].Set(points[i].x, points[i].y);
    shape.Set(vertices, static_cast<int32>(n));
    return true;
}
