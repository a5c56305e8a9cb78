#include "world/WallGeometry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "CDT.h"
#include "world/Arena.h"
#include "world/BodyChecks.h"

using cocos2d::Vec2;

bool isPolygonClockwise(const std::vector<Vec2>& points)
{
    const size_t n = points.size();
    float sum = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const Vec2& a = points[i];
        const Vec2& b = points[(i + 1) % n];
        sum += (b.x - a.x) * (b.y + a.y);
    }
    return sum > 0.0f;
}

bool isPolygonConvex(const std::vector<Vec2>& points)
{
    const size_t n = points.size();
    if (n < 4)
        return true;
    bool first = false;
    for (size_t i = 0; i < n; ++i) {
        const Vec2& prev = points[(i + n - 1) % n];
        const Vec2& p = points[i];
        const Vec2& next = points[(i + 1) % n];
        const bool left = (p - prev).cross(next - p) > 0.0f;
        if (i == 0)
            first = left;
        else if (left != first)
            return false;
    }
    return true;
}

std::vector<Vec2> computeVertexNormals(const std::vector<Vec2>& points)
{
    const size_t n = points.size();
    std::vector<Vec2> normals(n);
    for (size_t k = 0; k < n; ++k)
        normals[k] = (points[(k + 1) % n] - points[(k + n - 1) % n]).getRPerp().getNormalized();
    return normals;
}

std::vector<Vec2> smoothPolyline(const std::vector<Vec2>& points, float smoothFactor, float minEdgeLength,
                                 float minEdgeAngle, bool closed)
{
    const size_t n = points.size();
    std::vector<Vec2> out;
    if (n < 2)
        return points;
    const std::vector<Vec2> normals = computeVertexNormals(points);
    const size_t last = closed ? n : n - 1;
    for (size_t i = 0; i < last; ++i) {
        const Vec2& p = points[i];
        out.push_back(p);
        const Vec2& q = points[(i + 1) % n];
        const Vec2& a = normals[i];
        const Vec2& b = normals[(i + 1) % n];
        const float length = p.distance(q);
        if (length > minEdgeLength && a.getAngle(b) > minEdgeAngle) {
            const Vec2 mid = p.getMidpoint(q);
            Vec2 cross = mid;
            // Tangents that hardly turn (or not at all) cross far away, or
            // nowhere: the wall then stays straight there.
            float s = 0.0f;
            if (Vec2::isLineIntersect(p, p + a.getPerp(), q, q + b.getRPerp(), &s)) {
                const Vec2 crossing = p + a.getPerp() * s;
                if (std::isfinite(crossing.x) && std::isfinite(crossing.y) && crossing.distance(mid) <= 4.0f * length)
                    cross = crossing;
            }
            out.push_back(mid * (1.0f - smoothFactor) + cross * smoothFactor);
        }
    }
    if (!closed)
        out.push_back(points.back());
    return out;
}

std::vector<Vec2> smoothPolylineFully(const std::vector<Vec2>& points, float smoothFactor, float minEdgeLength,
                                      float minEdgeAngle, bool closed)
{
    // Each pass at most doubles the points; an outline that still grows
    // after this many passes, or to many times its corners, has thresholds
    // that never stop it (every point is a body and sprites of its own).
    constexpr int kMaxPasses = 12;
    const size_t maxPoints = std::min<size_t>(4096, std::max<size_t>(64, 4 * points.size()));
    std::vector<Vec2> current = points;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        std::vector<Vec2> next = smoothPolyline(current, smoothFactor, minEdgeLength, minEdgeAngle, closed);
        if (next.size() <= current.size() || next.size() > maxPoints)
            break;
        current = std::move(next);
    }
    return current;
}

namespace {

// The points without a repeated first point at the end.
size_t usedCount(const std::vector<Vec2>& points)
{
    size_t n = points.size();
    if (n > 1 && points.front().x == points.back().x && points.front().y == points.back().y)
        --n;
    return n;
}

} // namespace

float polygonArea(const std::vector<Vec2>& points)
{
    const size_t n = usedCount(points);
    const size_t all = points.size();
    float area = 0.0f;
    for (size_t i = 0; i < n; ++i)
        area += points[i].cross(points[(i + 1) % all]);
    return 0.5f * area;
}

Vec2 polygonCentroid(const std::vector<Vec2>& points)
{
    const size_t n = usedCount(points);
    const size_t all = points.size();
    const float area = polygonArea(points);
    Vec2 sum;
    for (size_t i = 0; i < n; ++i) {
        const Vec2& a = points[i];
        const Vec2& b = points[(i + 1) % all];
        sum += (a + b) * a.cross(b);
    }
    if (area == 0.0f) {
        // No area (a straight or empty outline): the mean of its points.
        Vec2 mean;
        for (size_t i = 0; i < n; ++i)
            mean += points[i];
        return n ? mean / static_cast<float>(n) : mean;
    }
    return sum / (6.0f * area);
}

std::vector<Vec2> joinOffsetSegments(const std::vector<std::pair<Vec2, Vec2>>& segments)
{
    std::vector<Vec2> out;
    if (segments.empty())
        return out;
    out.push_back(segments.front().first);
    for (size_t i = 0; i + 1 < segments.size(); ++i) {
        const auto& s = segments[i];
        const auto& t = segments[i + 1];
        if (Vec2::isSegmentIntersect(s.first, s.second, t.first, t.second)) {
            out.push_back(Vec2::getIntersectPoint(s.first, s.second, t.first, t.second));
        } else {
            out.push_back(s.second);
            out.push_back(t.first);
        }
    }
    out.push_back(segments.back().second);
    return out;
}

std::vector<Vec2> builtWallPoints(const Polyline& polyline)
{
    std::vector<Vec2> points = polyline.points;
    if (isPolygonClockwise(points))
        std::reverse(points.begin(), points.end());
    const bool asksForSmoothing =
        polyline.smoothFactor > 0.0f && (polyline.minEdgeLength != 0.0f || polyline.minEdgeAngle != 0.0f);
    if (polyline.internal || polyline.external) {
        if (isPolygonConvex(points) && asksForSmoothing)
            points = smoothPolylineFully(points, polyline.smoothFactor, polyline.minEdgeLength,
                                         polyline.minEdgeAngle, true);
        return points;
    }
    if (points.size() < 2 || (polyline.closed && points.size() < 3))
        return points;
    if (!polyline.closed || (isPolygonConvex(points) && asksForSmoothing))
        points = smoothPolylineFully(points, polyline.smoothFactor,
                                     std::max(polyline.minEdgeLength, 4.0f * polyline.thickness),
                                     polyline.minEdgeAngle, polyline.closed);
    return points;
}

std::vector<std::array<Vec2, 3>> triangulateOutline(const std::vector<Vec2>& outline)
{
    std::vector<std::array<Vec2, 3>> out;
    if (outline.size() < 3)
        return out;
    std::vector<std::unique_ptr<p2t::Point>> owned;
    std::vector<p2t::Point*> points;
    for (const Vec2& p : outline) {
        owned.push_back(std::make_unique<p2t::Point>(p.x, p.y));
        points.push_back(owned.back().get());
    }
    p2t::CDT cdt(points);
    cdt.Triangulate();
    for (p2t::Triangle* triangle : cdt.GetTriangles()) {
        std::array<Vec2, 3> corners;
        for (int k = 0; k < 3; ++k) {
            const p2t::Point* p = triangle->GetPoint(k);
            corners[k] = Vec2(static_cast<float>(p->x), static_cast<float>(p->y));
        }
        out.push_back(corners);
    }
    return out;
}

void WallBody::forEachShape(const std::function<void(const b2Shape&)>& fn) const
{
    for (const b2EdgeShape& edge : edges)
        fn(edge);
    for (const b2PolygonShape& triangle : triangles)
        fn(triangle);
    for (const b2CircleShape& joint : joints)
        fn(joint);
}

namespace {

std::vector<b2Vec2> toB2(const std::vector<Vec2>& points)
{
    std::vector<b2Vec2> out;
    out.reserve(points.size());
    for (const Vec2& p : points)
        out.emplace_back(p.x, p.y);
    return out;
}

// A body of more fixtures than one may hold, as bodies by square (in the
// order their first pieces come), each of at most the fixtures one holds.
template <typename Shape>
void addSplit(std::vector<WallBody>& out, b2Vec2 position, const std::vector<Shape>& shapes,
              std::vector<Shape> WallBody::*member)
{
    if (shapes.size() <= kMaxWallFixturesPerBody) {
        WallBody body;
        body.position = position;
        body.*member = shapes;
        out.push_back(std::move(body));
        return;
    }
    const size_t first = out.size();
    const b2Transform at(position, b2Rot(0.0f));
    std::map<std::pair<long, long>, size_t> filling; // square: the body its pieces go to now
    for (const Shape& shape : shapes) {
        b2AABB box;
        shape.ComputeAABB(&box, at, 0);
        const b2Vec2 middle = box.GetCenter();
        const std::pair<long, long> cell{static_cast<long>(std::floor(middle.x / kWallCellSize)),
                                         static_cast<long>(std::floor(middle.y / kWallCellSize))};
        auto found = filling.find(cell);
        if (found == filling.end() || (out[found->second].*member).size() >= kMaxWallFixturesPerBody) {
            WallBody body;
            body.position = position;
            out.push_back(std::move(body));
            found = filling.insert_or_assign(cell, out.size() - 1).first;
        }
        (out[found->second].*member).push_back(shape);
    }
    for (size_t i = first + 1; i < out.size(); ++i)
        out[i].joinedToPrevious = true;
}

} // namespace

std::vector<WallBody> wallBodies(const Polyline& polyline) { return wallBodies(polyline, builtWallPoints(polyline)); }

std::vector<WallBody> wallBodies(const Polyline& polyline, const std::vector<Vec2>& w)
{
    std::vector<WallBody> out;
    const b2Vec2 origin(0.0f, 0.0f);
    if (polyline.internal || polyline.external) {
        if (!polyline.internal || w.size() < 2)
            return out;
        // One-sided edges with their neighbours set slide smoothly but stop
        // from one side only, so the loop is made solid from outside and
        // again from inside.
        const std::vector<b2Vec2> loop = toB2(w);
        addSplit(out, origin, wallEdges(loop, true, false), &WallBody::edges);
        if (w.size() >= 3)
            addSplit(out, origin, wallEdges(loop, true, true), &WallBody::edges);
        return out;
    }
    const size_t given = polyline.points.size();
    if (given < 2 || (polyline.closed && given < 3))
        return out;
    const float thickness = polyline.thickness;
    if (thickness <= 0.0f) {
        const Vec2 centroid = polygonCentroid(w);
        // An outline whose centre overflows has nowhere to put its body.
        if (!isUsableBodyPosition(b2Vec2(centroid.x, centroid.y)))
            return out;
        std::vector<b2PolygonShape> triangles;
        for (const auto& triangle : triangulateOutline(w)) {
            b2PolygonShape shape;
            if (makePolygonShape({triangle[0] - centroid, triangle[1] - centroid, triangle[2] - centroid}, shape))
                triangles.push_back(shape);
        }
        addSplit(out, b2Vec2(centroid.x, centroid.y), triangles, &WallBody::triangles);
        return out;
    }

    for (const Vec2& v : w) {
        if (!isUsableBodyPosition(b2Vec2(v.x, v.y)))
            continue;
        WallBody joint;
        joint.position.Set(v.x, v.y);
        b2CircleShape circle;
        circle.m_radius = thickness / 2.0f;
        joint.joints.push_back(circle);
        out.push_back(std::move(joint));
    }
    std::vector<std::pair<Vec2, Vec2>> left, right;
    const size_t n = w.size();
    const size_t segments = polyline.closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const Vec2 a = w[i];
        const Vec2 b = w[(i + 1) % n];
        // A segment reaching past where bodies can be has no edges.
        if (!isUsableBodyPosition(b2Vec2(a.x, a.y)) || !isUsableBodyPosition(b2Vec2(b.x, b.y)))
            continue;
        const Vec2 m = (b - a).getNormalized().getPerp() * (thickness / 2.0f);
        left.emplace_back(a + m, b + m);
        right.emplace_back(a - m, b - m);
    }
    // Edge chains solid from both sides that don't catch on their joins.
    addSplit(out, origin, twoWayWallEdges(toB2(joinOffsetSegments(right))), &WallBody::edges);
    if (!polyline.closed)
        addSplit(out, origin, twoWayWallEdges(toB2(joinOffsetSegments(left))), &WallBody::edges);
    return out;
}
