/*
 * Checks how an Arena collects wall outlines and how createWallBody turns points into static Box2D
 * edges. Outlines allocated by a helper go into addPolyline, which widens the bounds, and
 * addWallsSpec then moves them into one spec that keeps the same pointers. The wall body tests
 * work on their own b2World instead, reading the edges back in creation order to check end points
 * and neighbours. The last test steps a world and watches a fast ball, because the solid side of
 * an edge only shows in a collision.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "resources/Levels.h"
#include "world/Arena.h"
#include "world/ArenaObjectSpec.h"

namespace {

// The arenas get this level by address, so it lives at file scope and outlasts each of them.
Level testLevel{"walls.bin", "Walls", Gfx("walls.webp"), 0, 0, 0, 0};

// Returns a newly allocated polyline. The tests pass it straight to addPolyline and do not delete
// it themselves.
Polyline* outline(std::vector<cocos2d::Vec2> points, bool closed = false)
{
    auto* polyline = new Polyline();
    polyline->points = std::move(points);
    polyline->closed = closed;
    return polyline;
}

// Gives the edges in the order they were created, so index 0 starts at the first point and the
// last index is the closing edge. The cast is unchecked: use it only on bodies whose fixtures are
// all edges.
std::vector<b2EdgeShape*> edgesOf(b2Body* body)
{
    std::vector<b2EdgeShape*> edges;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        edges.insert(edges.begin(), static_cast<b2EdgeShape*>(f->GetShape())); // the list is newest first
    return edges;
}

} // namespace

TEST(Arena, BoundsGrowWithEveryPoint)
{
    Arena arena(&testLevel);
    // With no points the box is inverted: the minimum starts at 2^31 and the width is negative, so
    // a first point replaces both ends.
    EXPECT_FLOAT_EQ(arena.getBounds().origin.x, 2147483648.0f);
    EXPECT_LT(arena.getBounds().size.width, 0.0f);

    // The first point is the leftmost: it still sets the minimum.
    arena.addPolyline(outline({{0, 0}, {10, 0}, {10, -10}}));
    // x runs from 0 to 10 and y from -10 to 0, so the origin is the lowest corner and both sides
    // are 10.
    const cocos2d::Rect bounds = arena.getBounds();
    EXPECT_FLOAT_EQ(bounds.origin.x, 0.0f);
    EXPECT_FLOAT_EQ(bounds.origin.y, -10.0f);
    EXPECT_FLOAT_EQ(bounds.size.width, 10.0f);
    EXPECT_FLOAT_EQ(bounds.size.height, 10.0f);
    EXPECT_FALSE(arena.failed());
}

TEST(Arena, WallsSpecTakesTheOutlinesOnce)
{
    Arena arena(&testLevel);
    arena.addWallsSpec();
    EXPECT_TRUE(arena.specs.empty()); // no outlines, no walls

    arena.addPolyline(outline({{-5, -5}, {5, 5}}));
    arena.addPolyline(outline({{1, 2}, {3, 4}}, true));
    // Taken before addWallsSpec empties the list. The later comparison shows that the polyline
    // itself moved to the spec, not a copy.
    Polyline* first = arena.polylines[0];
    arena.addWallsSpec();
    ASSERT_EQ(arena.specs.size(), 1u);
    EXPECT_TRUE(arena.polylines.empty());
    auto* walls = dynamic_cast<ArenaObjectSpec*>(arena.specs[0]);
    ASSERT_NE(walls, nullptr);
    EXPECT_EQ(walls->zOrder, 10);
    ASSERT_EQ(walls->polylines.size(), 2u);
    EXPECT_EQ(walls->polylines[0], first);
    // The first outline spans -5 to 5 and the second lies inside it, so the width stays 10.
    EXPECT_FLOAT_EQ(walls->bounds.size.width, 10.0f);
    EXPECT_EQ(walls->create(nullptr), 0); // the walls kind is not registered here

    arena.addWallsSpec();
    EXPECT_EQ(arena.specs.size(), 1u);
}

TEST(WallBody, EdgesAndTheirNeighbours)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    FixtureParams params;
    // None of these values is zero or one that another field shares, so a swapped or dropped
    // parameter shows up in the checks.
    params.position = cocos2d::Vec2(1.0f, 2.0f);
    params.friction = 0.25f;
    params.categoryBits = 0x0200;
    params.maskBits = 0x0012;

    // The position goes to the body and the points stay local to it: the square below still
    // compares equal to its raw points although its body sits at (1, 2).
    b2Body* open = createWallBody(&world, params, {{0, 0}, {4, 0}}, false);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->GetType(), b2_staticBody);
    EXPECT_FLOAT_EQ(open->GetPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(open->GetPosition().y, 2.0f);
    ASSERT_EQ(edgesOf(open).size(), 1u);
    EXPECT_FALSE(edgesOf(open)[0]->m_oneSided);
    b2Fixture* fixture = open->GetFixtureList();
    EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.25f);
    EXPECT_EQ(fixture->GetFilterData().categoryBits, 0x0200);
    EXPECT_EQ(fixture->GetFilterData().maskBits, 0x0012);
    EXPECT_FLOAT_EQ(edgesOf(open)[0]->m_radius, b2_polygonRadius);

    // Closed but only two points: one edge, nothing wraps.
    b2Body* pair = createWallBody(&world, params, {{0, 0}, {4, 0}}, true);
    EXPECT_EQ(edgesOf(pair).size(), 1u);

    // A counter-clockwise square: four edges, the first one's previous
    // neighbour is the last point, the closing edge runs last to first.
    const std::vector<b2Vec2> square{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    std::vector<b2EdgeShape*> edges = edgesOf(createWallBody(&world, params, square, true));
    ASSERT_EQ(edges.size(), 4u);
    EXPECT_TRUE(edges[0]->m_oneSided);
    // Vertices 1 and 2 are the edge itself; 0 and 3 are its neighbours, which Box2D uses to keep
    // bodies from catching on the joints between one-sided edges.
    EXPECT_EQ(edges[0]->m_vertex0, square[3]);
    EXPECT_EQ(edges[0]->m_vertex1, square[0]);
    EXPECT_EQ(edges[0]->m_vertex3, square[2]);
    EXPECT_EQ(edges[3]->m_vertex1, square[3]);
    EXPECT_EQ(edges[3]->m_vertex2, square[0]);
    EXPECT_EQ(edges[3]->m_vertex0, square[2]);
    EXPECT_EQ(edges[3]->m_vertex3, square[1]);

    // Too few points, repeated points, no world.
    EXPECT_EQ(edgesOf(createWallBody(&world, params, {{1, 1}}, true)).size(), 0u);
    // Three points would make two edges, but the one from (1, 1) to (1, 1) has no length and so no
    // direction; it is dropped.
    EXPECT_EQ(edgesOf(createWallBody(&world, params, {{1, 1}, {1, 1}, {2, 1}}, false)).size(), 1u);
    EXPECT_EQ(createWallBody(nullptr, params, square, true), nullptr);
}

// A small fast ball shot at a wall from the side the arena uses must stay on
// that side: outside an obstacle, inside the outer wall, either side of an
// open wall.
TEST(WallBody, FastBodiesDoNotPassTheSolidSide)
{
    struct Case {
        const char* what;
        std::vector<b2Vec2> points;
        bool closed;
        bool solidInside;
        b2Vec2 start;
        b2Vec2 velocity;
        // Judges the ball's centre after each step. A plain function pointer is enough because the
        // lambdas capture nothing.
        bool (*stayed)(const b2Vec2&);
    };
    // The same corners in both windings: solidInside must pick the solid side whichever way the
    // points run.
    const std::vector<b2Vec2> ccw{{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};
    const std::vector<b2Vec2> cw{{-5, -5}, {-5, 5}, {5, 5}, {5, -5}};
    const Case cases[] = {
        {"obstacle, counter-clockwise", ccw, true, false, {-20, 0}, {400, 0}, [](const b2Vec2& p) { return p.x < -5; }},
        {"obstacle, clockwise", cw, true, false, {20, 0}, {-400, 0}, [](const b2Vec2& p) { return p.x > 5; }},
        {"outer wall, counter-clockwise", ccw, true, true, {0, 0}, {400, 30}, [](const b2Vec2& p) { return p.x < 5; }},
        {"outer wall, clockwise", cw, true, true, {0, 0}, {0, -400}, [](const b2Vec2& p) { return p.y > -5; }},
        {"open wall from below", {{-5, 0}, {5, 0}}, false, false, {0, -10}, {0, 400},
         [](const b2Vec2& p) { return p.y < 0; }},
        {"open wall from above", {{-5, 0}, {5, 0}}, false, false, {0, 10}, {0, -400},
         [](const b2Vec2& p) { return p.y > 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case keeps earlier walls and balls out of the way.
        b2World world(b2Vec2(0.0f, 0.0f));
        createWallBody(&world, FixtureParams(), c.points, c.closed, c.solidInside);
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = c.start;
        // 400 units a second asks for about 6.7 units per step, before Box2D's own cap on
        // movement, against a ball 0.5 across. The body needs no bullet flag, since Box2D already
        // sweeps dynamic bodies against static ones.
        def.linearVelocity = c.velocity;
        b2Body* ball = world.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = 0.25f;
        ball->CreateFixture(&circle, 1.0f);
        for (int i = 0; i < 120; ++i) {
            world.Step(1.0f / 60.0f, 8, 5);
            // Checked on every step, so a ball that slips through and later returns still fails.
            ASSERT_TRUE(c.stayed(ball->GetPosition())) << "step " << i << " at " << ball->GetPosition().x << ", "
                                                       << ball->GetPosition().y;
        }
    }
}
