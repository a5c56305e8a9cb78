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
    std::vector<char> alive(n, 1), reflex(n, 0);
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
        alive[i] = 0;
        --remaining;
    };

    // Reflex corners are the only ones that can lie inside an ear: they are
    // kept in a grid over the outline's box, so testing an ear looks at the
    // few near it rather than at every corner of the ring.
    const int side = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(n))));
    const double cellW = (maxX - minX) > 0.0 ? (maxX - minX) / side : 1.0;
    const double cellH = (maxY - minY) > 0.0 ? (maxY - minY) / side : 1.0;
    auto cellOf = [&](double v, double low, double cell) {
        return std::clamp(static_cast<int>((v - low) / cell), 0, side - 1);
    };
    std::vector<std::vector<int>> grid(static_cast<size_t>(side) * side);
    auto markReflex = [&](int i) {
        const bool now = corner(i) <= areaEps;
        if (now && !reflex[i])
            grid[static_cast<size_t>(cellOf(pts[i]->y, minY, cellH)) * side + cellOf(pts[i]->x, minX, cellW)]
                .push_back(i);
        reflex[i] = now;
    };

    // A flat corner (collinear neighbours, a zero-width spike) goes; its
    // neighbours' corners change with it and are looked at again.
    std::vector<int> pending;
    auto settle = [&](int i) {
        pending.assign({i});
        while (!pending.empty() && remaining >= 3) {
            const int k = pending.back();
            pending.pop_back();
            if (!alive[k])
                continue;
            if (std::fabs(corner(k)) <= areaEps) {
                const int before = prev[k], after = next[k];
                unlink(k);
                if (cursor == k)
                    cursor = before;
                pending.push_back(before);
                pending.push_back(after);
            } else {
                markReflex(k);
            }
        }
    };

    for (int i = 0; i < n; ++i)
        markReflex(i);
    for (int i = 0; i < n && remaining >= 3; ++i)
        settle(i);
    while (!alive[cursor])
        cursor = next[cursor];

    // True when no reflex corner other than the ear's neighbours lies in the
    // triangle a, b, c of the ear at i.
    auto isClear = [&](int i) {
        const Point& a = *pts[prev[i]];
        const Point& b = *pts[i];
        const Point& c = *pts[next[i]];
        const int x0 = cellOf(std::min({a.x, b.x, c.x}), minX, cellW);
        const int x1 = cellOf(std::max({a.x, b.x, c.x}), minX, cellW);
        const int y0 = cellOf(std::min({a.y, b.y, c.y}), minY, cellH);
        const int y1 = cellOf(std::max({a.y, b.y, c.y}), minY, cellH);
        for (int gy = y0; gy <= y1; ++gy) {
            for (int gx = x0; gx <= x1; ++gx) {
                for (int r : grid[static_cast<size_t>(gy) * side + gx]) {
                    if (!alive[r] || !reflex[r] || r == prev[i] || r == next[i] || r == i)
                        continue;
                    const Point& p = *pts[r];
                    if (samePlace(p, a, pointEps) || samePlace(p, b, pointEps) || samePlace(p, c, pointEps))
                        continue; // an outline touching itself at a corner
                    if (inTriangle(p, a, b, c, areaEps))
                        return false;
                }
            }
        }
        return true;
    };

    _triangles.reserve(n - 2);
    while (remaining > 3) {
        int ear = -1, fallback = -1;
        int i = cursor;
        for (int k = 0; k < remaining && ear < 0; ++k, i = next[i]) {
            if (reflex[i])
                continue;
            if (fallback < 0)
                fallback = i;
            if (isClear(i))
                ear = i;
        }
        // A self-crossing outline can leave no clean ear: clip a convex
        // corner anyway so the loop always ends.
        if (ear < 0)
            ear = fallback;
        if (ear < 0)
            break; // nothing convex left: only flat remains

        _triangles.push_back(new Triangle(pts[prev[ear]], pts[ear], pts[next[ear]]));
        const int before = prev[ear], after = next[ear];
        unlink(ear);
        cursor = before;
        settle(before);
        settle(after);
        while (!alive[cursor])
            cursor = next[cursor];
    }
    if (remaining == 3) {
        int i = cursor;
        if (corner(i) > areaEps)
            _triangles.push_back(new Triangle(pts[prev[i]], pts[i], pts[next[i]]));
    }
}

} // namespace p2t
