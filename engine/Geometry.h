/*
 * Float value types for laying things out: a width and height pair, and a rectangle made of a Vec2
 * corner and such a pair. The rectangle stores just its corner and size; middles, far edges, hit
 * tests and unions are worked out from these on request, so nothing can go stale when a field is
 * written directly. Sizes aren't checked for sign, so a negative one gives a far edge that lies
 * before the near one.
 */
#pragma once

#include <algorithm>

#include "Vec2.h"

namespace cocos2d {

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    explicit Size(const Vec2& v) : width(v.x), height(v.y) {}
    // Turning a Size into a Vec2 is implicit, but the way back is explicit, so a point isn't taken
    // for a size by accident.
    operator Vec2() const { return {width, height}; }

    void setSize(float w, float h) { width = w; height = h; }
    // Exact float comparison with no tolerance: two sizes reached by different arithmetic can
    // differ in the last bit and count as unequal.
    bool equals(const Size& s) const { return width == s.width && height == s.height; }
    bool operator==(const Size& s) const { return equals(s); }
    bool operator!=(const Size& s) const { return !equals(s); }
    Size operator+(const Size& s) const { return {width + s.width, height + s.height}; }
    Size operator-(const Size& s) const { return {width - s.width, height - s.height}; }
    Size operator*(float a) const { return {width * a, height * a}; }
    Size operator/(float a) const { return {width / a, height / a}; }

    // Only declared here because Size is still incomplete inside its own body; the constexpr
    // definition follows the struct.
    static const Size ZERO;
};
inline constexpr Size Size::ZERO{0.0f, 0.0f};

// An axis-aligned rectangle: origin is the lower-left corner.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    Rect(const Vec2& pos, const Size& dim) : origin(pos), size(dim) {}

    void setRect(float x, float y, float w, float h) { origin.set(x, y); size.setSize(w, h); }
    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2.0f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2.0f; }
    float getMaxY() const { return origin.y + size.height; }

    bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
    bool operator==(const Rect& r) const { return equals(r); }

    // Edges count as inside.
    bool containsPoint(const Vec2& p) const
    {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Closed intervals: rectangles that only touch at an edge intersect.
    bool intersectsRect(const Rect& r) const
    {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() ||
                 getMaxY() < r.getMinY() || r.getMaxY() < getMinY());
    }
    Rect unionWithRect(const Rect& r) const
    {
        // The smallest rectangle around both. Spans 0..10 and 30..40 give minX 0 and width 40, gap
        // included. An empty rectangle still counts by its corner, so merging into ZERO pulls the
        // result to the origin.
        float minX = std::min(getMinX(), r.getMinX()), minY = std::min(getMinY(), r.getMinY());
        float maxX = std::max(getMaxX(), r.getMaxX()), maxY = std::max(getMaxY(), r.getMaxY());
        return {minX, minY, maxX - minX, maxY - minY};
    }
    void merge(const Rect& r) { *this = unionWithRect(r); }

    static const Rect ZERO;
};
inline constexpr Rect Rect::ZERO{0.0f, 0.0f, 0.0f, 0.0f};

} // namespace cocos2d
