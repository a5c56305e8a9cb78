#pragma once

#include <cstddef>
#include <vector>

// A polygon triangulator for filled walls and other flat shapes.
//
// The caller owns the points: it builds one Point per outline vertex, hands
// the outline to CDT, calls Triangulate() and reads the triangles, whose
// corners point back at the caller's Points. The triangles live as long as
// the CDT object.
//
// The outline may be given in either winding, may repeat its first point at
// the end and may hold repeated or collinear points; none of the triangles
// returned has zero area. A self-crossing outline still terminates and
// yields what it can.
namespace p2t {

struct Point {
    double x = 0.0;
    double y = 0.0;

    Point() = default;
    Point(double xx, double yy) : x(xx), y(yy) {}
};

class Triangle {
public:
    Triangle(Point* a, Point* b, Point* c) : _points{a, b, c} {}

    // Corners 0..2, counter-clockwise.
    Point* GetPoint(int index) const { return _points[index]; }

private:
    Point* _points[3];
};

class CDT {
public:
    explicit CDT(const std::vector<Point*>& polyline);
    ~CDT();

    CDT(const CDT&) = delete;
    CDT& operator=(const CDT&) = delete;

    void Triangulate();
    std::vector<Triangle*> GetTriangles() const { return _triangles; }

private:
    std::vector<Point*> _polyline;
    std::vector<Triangle*> _triangles;
};

} // namespace p2t
