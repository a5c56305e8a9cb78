#include "CDT.h"

#include <algorithm>
#include <cmath>

// Ear clipping over a doubly linked ring of the outline's vertices. Repeated
// points are dropped first; flat corners (collinear neighbours, zero-width
// spikes) are dropped as they appear, so no emitted triangle is flat.
namespace p2t {

namespace {

double cross(const Point& o, const Point& a, const Point& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool samePlace(const Point& a, const Point& b, double eps)
{
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps;
}

// Inside or on the edge of the counter-clockwise triangle abc.
bool inTriangle(const Point& p, const Point& a, const Point& b, const Point& c, double eps)
{
    return cross(a, b, p) >= -eps && cross(b, c, p) >= -eps && cross(c, a, p) >= -eps;
}

} // namespace

CDT::CDT(const std::vector<Point*>& polyline) : _polyline(polyline) {}

CDT::~CDT()
{
    for (Triangle* t : _triangles)
        delete t;
}

void CDT::Triangulate()
{
    for (Triangle* t : _triangles)
        delete t;
    _triangles.clear();

    // Scale of the outline, for tolerances that work for tiny and huge shapes.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (const Point* p : _polyline) {
        if (!p || !std::isfinite(p->x) || !std::isfinite(p->y))
            return; // a broken outline yields nothing rather than garbage
        if (first) {
            minX = maxX = p->x;
            minY = maxY = p->y;
            first = false;
        }
        minX = std::min(minX, p->x); maxX = std::max(maxX, p->x);
        minY = std::min(minY, p->y); maxY = std::max(maxY, p->y);
    }
    const double scale = std::max(maxX - minX, maxY - minY);
    if (first || scale <= 0.0)
        return;
    const double pointEps = scale * 1e-12;
    const double areaEps = scale * scale * 1e-10;

    // Drop repeated points (including a closing point equal to the first).
    std::vector<Point*> pts;
    pts.reserve(_polyline.size());
    for (Point* p : _polyline)
        if (pts.empty() || !samePlace(*pts.back(), *p, pointEps))
            pts.push_back(p);
    while (pts.size() > 1 && samePlace(*pts.back(), *pts.front(), pointEps))
        pts.pop_back();
    const int n = static_cast<int>(pts.size());
    if (n < 3)
        return;

    // Work counter-clockwise whatever the outline's winding.
    double area2 = 0.0;
    for (int i = 0; i < n; ++i) {
        const Point& a = *pts[i];
        const Point& b = *pts[(i + 1) % n];
        area2 += a.x * b.y - b.x * a.y;
    }
    if (std::fabs(area2) <= areaEps)
        return;
    if (area2 < 0.0)
        std::reverse(pts.begin(), pts.end());

    std::vector<int> prev(n), next(n);
    for (int i = 0; i < n; ++i) {
        prev[i] = (i + n - 1) % n;
        next[i] = (i + 1) % n;
    }
    int remaining = n;
    int cursor = 0;

    auto corner = [&](int i) { return cross(*pts[prev[i]], *pts[i], *pts[next[i]]); };
    auto unlink = [&](int i) {
        next[prev[i]] = next[i];
        prev[next[i]] = prev[i];
        --remaining;
        return next[i];
    };
    // Removes flat corners around the ring until none is left.
    auto dropFlatCorners = [&]() {
        int i = cursor, checked = 0;
        while (remaining >= 3 && checked < remaining) {
            if (std::fabs(corner(i)) <= areaEps) {
                i = prev[unlink(i)]; // the neighbour may have turned flat
                checked = 0;
            } else {
                i = next[i];
                ++checked;
            }
        }
        cursor = i;
    };

    std::vector<int> reflex;
    reflex.reserve(n);
    _triangles.reserve(n - 2);

    dropFlatCorners();
    while (remaining > 3) {
        reflex.clear();
        int i = cursor;
        for (int k = 0; k < remaining; ++k, i = next[i])
            if (corner(i) <= areaEps)
                reflex.push_back(i);

        int ear = -1, fallback = -1;
        i = cursor;
        for (int k = 0; k < remaining && ear < 0; ++k, i = next[i]) {
            if (corner(i) <= areaEps)
                continue;
            if (fallback < 0)
                fallback = i;
            const Point& a = *pts[prev[i]];
            const Point& b = *pts[i];
            const Point& c = *pts[next[i]];
            bool blocked = false;
            for (int r : reflex) {
                if (r == prev[i] || r == next[i])
                    continue;
                const Point& p = *pts[r];
                if (samePlace(p, a, pointEps) || samePlace(p, b, pointEps) || samePlace(p, c, pointEps))
                    continue; // an outline touching itself at a corner
                if (inTriangle(p, a, b, c, areaEps)) {
                    blocked = true;
                    break;
                }
            }
            if (!blocked)
                ear = i;
        }
        // A self-crossing outline can leave no clean ear: clip a convex
        // corner anyway so the loop always ends.
        if (ear < 0)
            ear = fallback;
        if (ear < 0)
            break; // nothing convex left: only flat remains

        _triangles.push_back(new Triangle(pts[prev[ear]], pts[ear], pts[next[ear]]));
        cursor = prev[unlink(ear)];
        dropFlatCorners();
    }
    if (remaining == 3) {
        int i = cursor;
        if (corner(i) > areaEps)
            _triangles.push_back(new Triangle(pts[prev[i]], pts[i], pts[next[i]]));
    }
}

} // namespace p2t
