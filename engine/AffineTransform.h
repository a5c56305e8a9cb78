/*
 * Maps points, vectors and rectangles through a 2D affine transform, and builds, combines and
 * inverts such transforms. It is a plain value type whose braced lists follow the field order a,
 * b, c, d, tx, ty.
 */
#pragma once

#include <cmath>

#include "Geometry.h"

namespace cocos2d {

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    // Only declared here, because the type is incomplete inside its own body; the definition
    // follows the struct.
    static const AffineTransform IDENTITY;

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out tx and ty, since a direction or size does not move with the origin.
    Vec2 applyToVector(const Vec2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // Bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const;

    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    // Compares exactly, so results that differ by rounding are unequal.
    bool operator==(const AffineTransform& o) const
    {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }

    // (this * other): apply `other` first, then this.
    AffineTransform operator*(const AffineTransform& o) const
    {
        // translation(10, 0) * scale(2, 2) takes x = 1 to 12; the other order gives 22.
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    AffineTransform inverse() const
    {
        float det = a * d - b * c;
        // A zero determinant has no inverse, and the division below would fail, so callers get the
        // identity.
        if (det == 0.0f)
            return IDENTITY;
        float id = 1.0f / det;
        // For a = 2, d = 4, tx = 6, ty = 8 and b = c = 0, det is 8 and the result has a = 0.5, d =
        // 0.25, tx = -3, ty = -2.
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }

    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Counter-clockwise rotation by `radians` (engine space, y up).
    static AffineTransform rotation(float radians)
    {
        float cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }
};

inline constexpr AffineTransform AffineTransform::IDENTITY{};

inline Rect AffineTransform::apply(const Rect& r) const
{
    // All four corners are needed, as rotation or mirroring can make any of them the extreme. A
    // quarter turn of a 2 by 1 rectangle at the origin gives x from -1 to 0 and y from 0 to 2.
    Vec2 p[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
                 apply(Vec2(r.getMinX(), r.getMaxY())), apply(Vec2(r.getMaxX(), r.getMaxY()))};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::fmin(minX, q.x); maxX = std::fmax(maxX, q.x);
        minY = std::fmin(minY, q.y); maxY = std::fmax(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

} // namespace cocos2d
