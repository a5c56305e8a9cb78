/*
 * Provides the 2D vector arithmetic and the line geometry built on it. Operators return new
 * vectors, while set, normalize and the compound assignments change the object in place. Angles
 * are in radians and grow counter-clockwise, because y points up. The segment test and the
 * intersection point both rest on isLineIntersect, which solves for positions along the two lines.
 */
#pragma once

#include <cmath>

namespace cocos2d {

// A 2D vector or point, in points (engine space: x right, y up).
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    // Not explicit, so the functions below can return a plain {x, y}.
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

    void set(float xx, float yy) { x = xx; y = yy; }
    bool isZero() const { return x == 0.0f && y == 0.0f; }
    bool equals(const Vec2& v) const { return x == v.x && y == v.y; }
    // Tests each axis by itself, so the tolerance is a square, not a circle: with variance 1, (0,
    // 0) and (1, 1) match though they are about 1.41 apart.
    bool fuzzyEquals(const Vec2& v, float variance) const
    {
        return std::fabs(x - v.x) <= variance && std::fabs(y - v.y) <= variance;
    }

    Vec2 operator+(const Vec2& v) const { return {x + v.x, y + v.y}; }
    Vec2 operator-(const Vec2& v) const { return {x - v.x, y - v.y}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& v) { x += v.x; y += v.y; return *this; }
    Vec2& operator-=(const Vec2& v) { x -= v.x; y -= v.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    Vec2& operator/=(float s) { x /= s; y /= s; return *this; }
    bool operator==(const Vec2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vec2& v) const { return !(*this == v); }

    float dot(const Vec2& v) const { return x * v.x + y * v.y; }
    // Positive when v lies counter-clockwise of this vector, negative when clockwise, 0 when
    // parallel: (1, 0) cross (0, 1) is 1.
    float cross(const Vec2& v) const { return x * v.y - y * v.x; }
    float length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root; enough for comparing lengths, provided the limit is squared too.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& v) const { return (*this - v).length(); }
    float distanceSquared(const Vec2& v) const { return (*this - v).lengthSquared(); }

    // Scales to unit length; a zero vector stays zero.
    void normalize()
    {
        float n = lengthSquared();
        // A vector already of unit length is left bit for bit. Components so small that their
        // squares underflow to 0 count as zero here, so (1e-30, 0) stays unscaled.
        if (n == 1.0f || n == 0.0f)
            return;
        n = std::sqrt(n);
        if (n < 2e-37f)
            return;
        x /= n;
        y /= n;
    }
    Vec2 getNormalized() const { Vec2 v(*this); v.normalize(); return v; }

    // Angle of the vector in radians: atan2(y, x).
    float getAngle() const { return std::atan2(y, x); }
    // Signed angle in radians from this vector to `other`; 0 when either is
    // too short to have a direction.
    float getAngle(const Vec2& other) const
    {
        Vec2 a = getNormalized(), b = other.getNormalized();
        // The cross product carries the sine and the dot product the cosine, so atan2 finds the
        // signed angle: from (1, 0) to (0, 2) it is atan2(1, 0), a quarter turn counter-clockwise.
        float angle = std::atan2(a.cross(b), a.dot(b));
        // Nearly aligned vectors give exactly 0, so rounding noise doesn't show up as a tiny turn.
        if (std::fabs(angle) < 1.192092896e-07f)
            return 0.0f;
        return angle;
    }

    Vec2 getPerp() const { return {-y, x}; }   // rotated +90 degrees
    Vec2 getRPerp() const { return {y, -x}; }  // rotated -90 degrees
    Vec2 getMidpoint(const Vec2& other) const { return {(x + other.x) / 2.0f, (y + other.y) / 2.0f}; }
    // alpha isn't clamped: from (0, 0) to (10, 20), 0.25 gives (2.5, 5) and 1.5 overshoots to (15,
    // 30).
    Vec2 lerp(const Vec2& other, float alpha) const { return *this * (1.0f - alpha) + other * alpha; }
    // other needn't have unit length, but it must not be zero, as its squared length is the
    // divisor. (3, 4) onto (2, 0) gives a factor of 6 / 4 = 1.5, so (3, 0).
    Vec2 project(const Vec2& other) const { return other * (dot(other) / other.dot(other)); }

    // Rotates by `angle` radians around `pivot`.
    Vec2 rotateByAngle(const Vec2& pivot, float angle) const
    {
        // Moves the pivot to the origin, turns, and moves back: (2, 1) around (1, 1) by a quarter
        // turn goes from offset (1, 0) to (0, 1), landing on (1, 2).
        Vec2 d = *this - pivot;
        float c = std::cos(angle), s = std::sin(angle);
        return pivot + Vec2(d.x * c - d.y * s, d.x * s + d.y * c);
    }
    static Vec2 forAngle(float a) { return {std::cos(a), std::sin(a)}; }

    // Line A-B against line C-D. On success S and T are the parameters of
    // the hit along A-B and C-D; false for parallel or coincident lines.
    static bool isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D,
                                float* S = nullptr, float* T = nullptr)
    {
        // Two equal points give no direction, so they define no line.
        if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y))
            return false;
        // The cross product of the two directions, which is 0 when they are parallel. For A (0,
        // 0), B (4, 0), C (1, -1), D (1, 1) it is 8, and S = 2 / 8 = 0.25 and T = 4 / 8 = 0.5 put
        // the hit at (1, 0).
        const float denom = (D.y - C.y) * (B.x - A.x) - (D.x - C.x) * (B.y - A.y);
        if (denom == 0.0f)
            return false;
        // Either pointer may be null; on a false return neither target is written.
        if (S) *S = ((D.x - C.x) * (A.y - C.y) - (D.y - C.y) * (A.x - C.x)) / denom;
        if (T) *T = ((B.x - A.x) * (A.y - C.y) - (B.y - A.y) * (A.x - C.x)) / denom;
        return true;
    }
    // True when segment A-B crosses segment C-D.
    static bool isSegmentIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D)
    {
        float s, t;
        // s and t are read only after the call succeeds, since they are unset otherwise. The
        // bounds are inclusive, so touching at an end counts, while overlapping segments on one
        // line give false.
        return isLineIntersect(A, B, C, D, &s, &t) && s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f;
    }
    // Where line A-B meets line C-D; the zero vector for parallel lines.
    static Vec2 getIntersectPoint(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D)
    {
        float s, t;
        // The lines are endless here, so the point may lie outside both segments. A real hit at
        // the origin also returns the zero vector; isLineIntersect tells the two apart.
        if (isLineIntersect(A, B, C, D, &s, &t))
            return A + (B - A) * s;
        return Vec2();
    }

    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 UNIT_X;
    static const Vec2 UNIT_Y;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

// Lets the scalar stand on the left, which a member operator can't do.
inline Vec2 operator*(float s, const Vec2& v) { return v * s; }

inline constexpr Vec2 Vec2::ZERO{0.0f, 0.0f};
inline constexpr Vec2 Vec2::ONE{1.0f, 1.0f};
inline constexpr Vec2 Vec2::UNIT_X{1.0f, 0.0f};
inline constexpr Vec2 Vec2::UNIT_Y{0.0f, 1.0f};
// Anchors run from (0, 0) at the bottom left to (1, 1) at the top right, matching the upward y
// axis.
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0.0f, 0.0f};
inline constexpr Vec2 Vec2::ANCHOR_TOP_LEFT{0.0f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_RIGHT{1.0f, 0.0f};
inline constexpr Vec2 Vec2::ANCHOR_TOP_RIGHT{1.0f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_LEFT{0.0f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_RIGHT{1.0f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_TOP{0.5f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM{0.5f, 0.0f};

using Point = Vec2;

} // namespace cocos2d
