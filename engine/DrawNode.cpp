/*
 * Collects filled shapes as coloured triangles in the node's own coordinates and hands them to the
 * renderer as one indexed batch. The shape methods all end in addTriangle or addFan, which append
 * to _vertices and _indices, so later shapes follow earlier ones in the batch. Both lists stay
 * from frame to frame until clear; draw only reads them and writes transformed, tinted copies to
 * _worldVertices.
 */
#include "DrawNode.h"

#include <cmath>

#include "CDT.h"

namespace cocos2d {

namespace {

// A dot therefore costs 40 vertices and 38 triangles.
constexpr unsigned int kDotSegments = 40;

// Checks that the outline turns the same way at every corner, whichever way it winds. Straight
// corners and repeated points give a turn of zero and are skipped.
bool isConvex(const Vec2* points, unsigned int count)
{
    int sign = 0;
    for (unsigned int i = 0; i < count; ++i) {
        const Vec2& a = points[i];
        const Vec2& b = points[(i + 1) % count];
        const Vec2& c = points[(i + 2) % count];
        float turn = (b - a).cross(c - b);
        if (turn == 0.0f)
            continue;
        int s = turn > 0.0f ? 1 : -1;
        if (sign == 0)
            sign = s;
        else if (s != sign)
            return false;
    }
    return true;
}

} // namespace

DrawNode* DrawNode::create() { return createAutoreleased<DrawNode>(); }

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color)
{
    // Indices count from the start of the whole list, so the base must be read before the new
    // vertices go in.
    int base = static_cast<int>(_vertices.size());
    _vertices.push_back({a, color});
    _vertices.push_back({b, color});
    _vertices.push_back({c, color});
    _indices.insert(_indices.end(), {base, base + 1, base + 2});
}

// Joins the first point to each later edge: 5 points give the triangles 0-1-2, 0-2-3 and 0-3-4.
// This fills the outline properly only when it is convex.
void DrawNode::addFan(const Vec2* points, unsigned int count, const Color4F& color)
{
    if (count < 3)
        return;
    int base = static_cast<int>(_vertices.size());
    for (unsigned int i = 0; i < count; ++i)
        _vertices.push_back({points[i], color});
    for (unsigned int i = 1; i + 1 < count; ++i)
        _indices.insert(_indices.end(), {base, base + int(i), base + int(i) + 1});
}

void DrawNode::drawSolidPoly(const Vec2* points, unsigned int count, const Color4F& color)
{
    if (!points || count < 3)
        return;
    if (count == 3 || isConvex(points, count)) {
        addFan(points, count, color);
        return;
    }
    // A concave outline: a fan would spill outside it.
    std::vector<p2t::Point> store(count);
    // poly2tri works on pointers to the points, so store has its full size before any address is
    // taken and must outlive cdt. The outline must not cross itself or repeat a point.
    std::vector<p2t::Point*> outline(count);
    for (unsigned int i = 0; i < count; ++i) {
        store[i] = p2t::Point(points[i].x, points[i].y);
        outline[i] = &store[i];
    }
    p2t::CDT cdt(outline);
    cdt.Triangulate();
    // The triangles belong to cdt and go with it, so their corners are copied out here.
    for (p2t::Triangle* t : cdt.GetTriangles()) {
        Vec2 corner[3];
        for (int k = 0; k < 3; ++k)
            corner[k] = Vec2(float(t->GetPoint(k)->x), float(t->GetPoint(k)->y));
        addTriangle(corner[0], corner[1], corner[2], color);
    }
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor)
{
    if (!points || count < 2)
        return;
    if (fillColor.a > 0.0f && count >= 3)
        drawSolidPoly(points, static_cast<unsigned int>(count), fillColor);
    if (borderWidth <= 0.0f || borderColor.a <= 0.0f)
        return;

    // Mitred band around the closed outline, half the width on each side.
    const float half = borderWidth * 0.5f;
    // Which list really lies outside depends on the winding; the opposite order swaps them and the
    // band stays the same.
    std::vector<Vec2> outer(count), inner(count);
    for (int i = 0; i < count; ++i) {
        const Vec2& p = points[i];
        Vec2 in = (p - points[(i + count - 1) % count]).getNormalized().getPerp();
        Vec2 out = (points[(i + 1) % count] - p).getNormalized().getPerp();
        Vec2 miter = (in + out).getNormalized();
        float d = miter.dot(out);
        // Dividing by d keeps the band's width along the edges: at a right angle d is about 0.71,
        // so a half width of 1 reaches 1.41 to the corner. At d = 0.25 the quotient is 4, so the
        // limit joins without a jump.
        float length = d > 0.25f ? half / d : half * 4.0f; // limit very sharp corners
        // The two normals cancel where the outline doubles back, leaving no direction to follow;
        // the outgoing edge's normal stands in.
        if (miter.isZero()) {
            miter = out;
            length = half;
        }
        outer[i] = p + miter * length;
        inner[i] = p - miter * length;
    }
    // One quad per edge, the last one closing the outline. Neighbours use the same two corner
    // points, so they meet without a gap.
    for (int i = 0; i < count; ++i) {
        int j = (i + 1) % count;
        Vec2 quad[4] = {inner[i], outer[i], outer[j], inner[j]};
        addFan(quad, 4, borderColor);
    }
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                               float scaleX, float scaleY, const Color4F& color)
{
    if (segments < 3 || radius <= 0.0f)
        return;
    std::vector<Vec2> ring(segments);
    const float step = 2.0f * 3.14159265358979f / segments;
    for (unsigned int i = 0; i < segments; ++i) {
        // The angle, in radians, is applied before the scale, so it moves the points along the
        // ellipse but does not tilt the ellipse.
        float a = angle + step * i;
        ring[i] = Vec2(center.x + radius * std::cos(a) * scaleX, center.y + radius * std::sin(a) * scaleY);
    }
    addFan(ring.data(), segments, color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                               const Color4F& color)
{
    drawSolidCircle(center, radius, angle, segments, 1.0f, 1.0f, color);
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color)
{
    drawSolidCircle(position, radius, 0.0f, kDotSegments, color);
}

// Both lists must be emptied together, since the indices point into the vertices.
void DrawNode::clear()
{
    _vertices.clear();
    _indices.clear();
}

void DrawNode::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags)
{
    if (_indices.empty() || !renderer)
        return;
    const float tintR = _displayedColor.r / 255.0f, tintG = _displayedColor.g / 255.0f;
    const float tintB = _displayedColor.b / 255.0f, fade = _displayedOpacity / 255.0f;
    // Blends that start from ONE expect colour already multiplied by alpha.
    const bool premultiply = _blendFunc.src == backend::ONE;

    _worldVertices.resize(_vertices.size());
    for (size_t i = 0; i < _vertices.size(); ++i) {
        const Vertex& v = _vertices[i];
        float a = v.color.a * fade;
        // With premultiplied colour, pure red at alpha 0.5 goes out as red 0.5 and alpha 0.5;
        // otherwise red stays 1. The node's opacity is already part of a.
        float k = premultiply ? a : 1.0f;
        V2F_C4B_T2F& out = _worldVertices[i];
        out.position = transform.apply(v.position);
        out.color = Color4B(Color4F(v.color.r * tintR * k, v.color.g * tintG * k, v.color.b * tintB * k, a));
        out.texCoords = Vec2();
    }
    // _worldVertices keeps the order of _vertices, so the stored indices fit it unchanged.
    renderer->drawTriangles(nullptr, _worldVertices.data(), static_cast<int>(_worldVertices.size()),
                            _indices.data(), static_cast<int>(_indices.size()), _blendFunc);
}

} // namespace cocos2d
