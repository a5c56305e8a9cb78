#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CDT.h"

namespace {

using Outline = std::vector<std::pair<double, double>>;

double cross(const p2t::Point& o, const p2t::Point& a, const p2t::Point& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double polygonArea(const Outline& pts)
{
    double a = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const auto& p = pts[i];
        const auto& q = pts[(i + 1) % pts.size()];
        a += p.first * q.second - q.first * p.second;
    }
    return std::fabs(a) * 0.5;
}

// Even-odd test against the outline.
bool insideOutline(const Outline& pts, double x, double y)
{
    bool in = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        double xi = pts[i].first, yi = pts[i].second, xj = pts[j].first, yj = pts[j].second;
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            in = !in;
    }
    return in;
}

Outline star(int spikes, double inner, double outer)
{
    Outline pts;
    for (int i = 0; i < 2 * spikes; ++i) {
        double a = 3.14159265358979 * i / spikes;
        double r = i % 2 ? inner : outer;
        pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return pts;
}

Outline comb(int teeth)
{
    // A base bar with narrow teeth standing up: many reflex corners.
    Outline pts{{0, 0}, {double(teeth * 2), 0}};
    for (int i = teeth - 1; i >= 0; --i) {
        pts.push_back({i * 2.0 + 1.0, 1});
        pts.push_back({i * 2.0 + 1.0, 5});
        pts.push_back({i * 2.0, 5});
        if (i > 0)
            pts.push_back({i * 2.0, 1});
    }
    return pts;
}

Outline reversed(Outline pts)
{
    return Outline(pts.rbegin(), pts.rend());
}

struct Case {
    std::string name;
    Outline input;    // as handed to the triangulator
    Outline shape;    // the polygon it describes (no repeats), for checking
};

std::vector<Case> cases()
{
    Outline square{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    Outline ell{{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}};
    Outline closedSquare = square;
    closedSquare.push_back(square.front());
    Outline collinear{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1.5}, {3, 3}, {1.5, 3}, {0, 3}, {0, 2}};
    Outline repeats{{0, 0}, {0, 0}, {5, 0}, {5, 0}, {5, 0}, {5, 5}, {0, 5}, {0, 0}};
    Outline tiny;
    for (auto& p : ell)
        tiny.push_back({p.first * 1e-3 + 0.5, p.second * 1e-3 - 0.25});
    Outline huge;
    for (auto& p : ell)
        huge.push_back({p.first * 2e4 - 7e4, p.second * 2e4});
    Outline arrow{{0, 0}, {10, 5}, {0, 10}, {3, 5}};
    Outline manyStar = star(250, 40, 100);
    Outline wall = {{-20, -5}, {-10, -5}, {-10, -5}, {0, -5}, {10, 0}, {0, 5}, {-10, 5}, {-20, 5}, {-20, 0}, {-20, -5}};
    return {
        {"square", square, square},
        {"concave L", ell, ell},
        {"clockwise L", reversed(ell), ell},
        {"closing point repeated", closedSquare, square},
        {"collinear points on edges", collinear, {{0, 0}, {3, 0}, {3, 3}, {0, 3}}},
        {"repeated points", repeats, {{0, 0}, {5, 0}, {5, 5}, {0, 5}}},
        {"concave arrow", arrow, arrow},
        {"star", star(5, 2, 5), star(5, 2, 5)},
        {"comb with many reflex corners", comb(12), comb(12)},
        {"star with 500 corners", manyStar, manyStar},
        {"tiny coordinates", tiny, tiny},
        {"huge coordinates", huge, huge},
        {"closed wall with repeats and collinear runs", wall,
         {{-20, -5}, {0, -5}, {10, 0}, {0, 5}, {-20, 5}}},
    };
}

} // namespace

TEST(Triangulator, TrianglesTileThePolygonWithNoneFlat)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<p2t::Point>> store;
        std::vector<p2t::Point*> polyline;
        for (auto& p : c.input) {
            store.push_back(std::make_unique<p2t::Point>(p.first, p.second));
            polyline.push_back(store.back().get());
        }
        std::set<const p2t::Point*> given(polyline.begin(), polyline.end());

        p2t::CDT cdt(polyline);
        cdt.Triangulate();
        std::vector<p2t::Triangle*> triangles = cdt.GetTriangles();
        ASSERT_FALSE(triangles.empty());

        const double area = polygonArea(c.shape);
        double sum = 0;
        for (p2t::Triangle* t : triangles) {
            for (int k = 0; k < 3; ++k)
                ASSERT_TRUE(given.count(t->GetPoint(k))) << "corners are the caller's points";
            double a = cross(*t->GetPoint(0), *t->GetPoint(1), *t->GetPoint(2)) * 0.5;
            EXPECT_GT(a, area * 1e-9) << "counter-clockwise and not flat";
            sum += a;
        }
        EXPECT_NEAR(sum, area, area * 1e-9);

        // Every sample inside the polygon lies in exactly one triangle, every
        // sample outside in none: the triangles cover it without overlapping.
        double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
        for (auto& p : c.shape) {
            minX = std::min(minX, p.first); maxX = std::max(maxX, p.first);
            minY = std::min(minY, p.second); maxY = std::max(maxY, p.second);
        }
        const int columns = 61, rows = 59;
        int insideSamples = 0;
        for (int i = 0; i < columns; ++i) {
            for (int j = 0; j < rows; ++j) {
                // Irrational offsets keep samples off the edges.
                double x = minX + (maxX - minX) * (i + 0.3819660113) / columns;
                double y = minY + (maxY - minY) * (j + 0.2360679775) / rows;
                p2t::Point p(x, y);
                int hits = 0;
                for (p2t::Triangle* t : triangles)
                    if (cross(*t->GetPoint(0), *t->GetPoint(1), p) > 0 && cross(*t->GetPoint(1), *t->GetPoint(2), p) > 0 &&
                        cross(*t->GetPoint(2), *t->GetPoint(0), p) > 0)
                        ++hits;
                bool inside = insideOutline(c.shape, x, y);
                insideSamples += inside;
                ASSERT_EQ(hits, inside ? 1 : 0) << "at " << x << ", " << y;
            }
        }
        EXPECT_GT(insideSamples, 0);
    }
}

TEST(Triangulator, OutlinesWithoutAreaYieldNoTriangles)
{
    const std::vector<std::pair<std::string, Outline>> flat = {
        {"empty", {}},
        {"one point", {{1, 1}}},
        {"two points", {{0, 0}, {1, 1}}},
        {"all collinear", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"there and back", {{0, 0}, {5, 0}, {0, 0}}},
        {"one point repeated", {{2, 2}, {2, 2}, {2, 2}, {2, 2}}},
    };
    for (const auto& [name, outline] : flat) {
        SCOPED_TRACE(name);
        std::vector<p2t::Point> store;
        for (auto& p : outline)
            store.emplace_back(p.first, p.second);
        std::vector<p2t::Point*> polyline;
        for (auto& p : store)
            polyline.push_back(&p);
        p2t::CDT cdt(polyline);
        cdt.Triangulate();
        EXPECT_TRUE(cdt.GetTriangles().empty());
    }
}

TEST(Triangulator, SelfCrossingOutlineEndsWithoutFlatTriangles)
{
    // A bow tie and a knotted outline are not valid walls, but must neither
    // hang nor give degenerate triangles.
    const std::vector<Outline> broken = {
        {{0, 0}, {4, 4}, {4, 0}, {0, 4}},
        {{0, 0}, {10, 0}, {10, 10}, {5, -5}, {0, 10}, {7, 3}, {-3, 3}},
    };
    for (const Outline& outline : broken) {
        std::vector<p2t::Point> store;
        for (auto& p : outline)
            store.emplace_back(p.first, p.second);
        std::vector<p2t::Point*> polyline;
        for (auto& p : store)
            polyline.push_back(&p);
        p2t::CDT cdt(polyline);
        cdt.Triangulate();
        EXPECT_LE(cdt.GetTriangles().size(), outline.size() - 2);
        for (p2t::Triangle* t : cdt.GetTriangles())
            EXPECT_GT(cross(*t->GetPoint(0), *t->GetPoint(1), *t->GetPoint(2)), 0.0);
    }
}
