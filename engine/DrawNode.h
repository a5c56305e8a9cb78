#pragma once

#include <vector>

#include "Node.h"
#include "Renderer.h"

namespace cocos2d {

// Flat-coloured shapes kept as triangles in the node's own space and drawn
// in one call (no texture). Colours are straight (not premultiplied) and
// take the node's displayed colour and opacity on top.
class DrawNode : public Node {
public:
    static DrawNode* create();

    // A filled polygon; convex or not (a simple outline is triangulated).
    void drawSolidPoly(const Vec2* points, unsigned int count, const Color4F& color);
    // A filled polygon with a border of `borderWidth` centred on its edges;
    // a width of 0 or a transparent border draws the fill alone.
    void drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    // A filled circle as a polygon of `segments` corners, the first at
    // `angle` radians.
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                         const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                         float scaleX, float scaleY, const Color4F& color);
    // A filled round dot.
    void drawDot(const Vec2& position, float radius, const Color4F& color);
    // Forgets everything drawn.
    void clear();

    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    // Triangles held (for tests and statistics).
    size_t getTriangleCount() const { return _indices.size() / 3; }

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    template <class T, class... A> friend T* createAutoreleased(A&&...);
    DrawNode() = default;
    ~DrawNode() override = default;

    // Adds a convex fan over `count` points already in node space.
    void addFan(const Vec2* points, unsigned int count, const Color4F& color);
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);

    struct Vertex {
        Vec2 position;
        Color4F color;
    };
    std::vector<Vertex> _vertices;  // node space, straight colour
    std::vector<int> _indices;
    std::vector<V2F_C4B_T2F> _worldVertices; // reused every frame
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
};

} // namespace cocos2d
