// Arena objects made from numbers far beyond any arena's (the loader
// refuses such files, but every body from arena data is checked again
// where it is made): Box2D's assertions, which stay on in the system's
// build, must not end the game, and nothing absurd is built.

#include <climits>
#include <cmath>

#include <box2d/box2d.h>

#include "CDT.h"
#include "DrawNode.h"
#include "HazardsFixture.h"
#include "PartitionNode.h"
#include "objects/ArenaObject.h"
#include "objects/Debris.h"
#include "objects/SpecialZone.h"
#include "world/ArenaObjectSpec.h"

using cocos2d::Vec2;

class HostileArenaObjectsTest : public HazardsFixture {
protected:
    // Every body of the world sits where Box2D can hold it.
    void expectUsableBodies()
    {
        for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
            const b2Vec2 p = body->GetPosition();
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= 1e5f && std::fabs(p.y) <= 1e5f)
                << p.x << ", " << p.y;
        }
    }
};

TEST_F(HostileArenaObjectsTest, DebrisTooHeavyToWeighHasNoBody)
{
    for (float radius : {1e20f, 1e18f}) {
        SCOPED_TRACE(radius);
        auto& spec = keep<DebrisSpec>();
        spec.radius = radius;
        auto* debris = object<Debris>(spec.create(gameDirector.get()));
        ASSERT_NE(debris, nullptr);
        EXPECT_EQ(debris->getBody(), nullptr);
    }
    // A debris of a sane size next to them still gets its body and falls.
    auto& spec = keep<DebrisSpec>();
    spec.radius = 12.0f;
    auto* debris = object<Debris>(spec.create(gameDirector.get()));
    ASSERT_NE(debris, nullptr);
    EXPECT_NE(debris->getBody(), nullptr);
    play(60);
    expectUsableBodies();
}

TEST_F(HostileArenaObjectsTest, WallsBeyondWhereBodiesCanBeAreLeftOut)
{
    auto polyline = [](std::vector<Vec2> points, bool closed, float thickness, float smoothFactor = 0.5f) {
        auto* p = new Polyline;
        p->points = std::move(points);
        p->closed = closed;
        p->thickness = thickness;
        p->smoothFactor = smoothFactor;
        return p;
    };
    auto spec = std::make_unique<ArenaObjectSpec>();
    spec->polylines = {
        // Smoothing with a huge factor throws the extra points far out.
        polyline({{0, 0}, {10, 0}, {10, 10}}, false, 2.0f, 1e10f),
        // A thin filled wall whose centre overflows.
        polyline({{-1e20f, -1e20f}, {1e20f, -1e20f}, {1e20f, 1e20f}}, true, 0.0f),
        // An open wall reaching far out.
        polyline({{0, 0}, {1e20f, 1}}, false, 1.0f),
        // The same as outlines, with and without bodies.
        polyline({{-1e20f, -1e20f}, {1e20f, -1e20f}, {1e20f, 1e20f}}, true, 1.0f),
        polyline({{0, 0}, {1e20f, 1}, {0, 5}}, true, 1.0f),
    };
    spec->polylines[3]->internal = true;
    spec->polylines[4]->external = true;
    spec->bounds = cocos2d::Rect(-100, -100, 200, 200);
    auto* walls = object<ArenaObject>(spec->create(gameDirector.get()));
    ASSERT_NE(walls, nullptr);
    // A ball thrown about among them, for the physics steps to touch them.
    FieldBody* ball = makeBody(Vec2(5, 2));
    ball->getBody()->SetLinearVelocity(b2Vec2(40, -30));
    play(120);
    expectUsableBodies();
    objects()->clear();
}

// Floats from arena data are turned into whole points by saturating: a
// zone paying 3e38 points a second pays the most a score holds, never a
// wrapped, negative amount.
TEST_F(HostileArenaObjectsTest, AnAbsurdZoneBonusPaysTheMostAScoreHolds)
{
    auto& spec = keep<SpecialZoneSpec>();
    spec.radius = 6.0f;
    spec.health = 0.0f; // never drains
    spec.pointBonus = 3e38f;
    FixtureParams params;
    params.isSensor = true;
    params.categoryBits = ObjectType::SPECIAL_ZONE;
    params.maskBits = ObjectType::PLAYER;
    spec.addCircleFixture(spec.radius, cocos2d::Color4B(), params);
    ASSERT_NE(object<SpecialZone>(spec.create(gameDirector.get())), nullptr);
    play(41); // it fades in first
    makeBody(Vec2(1, 0), ObjectType::PLAYER);
    play(60 * 3);
    EXPECT_EQ(score(ScoreCategory::SPECIAL_ZONE_BONUS), INT_MAX);
}

// A thin wall is filled by triangulating its outline: an outline of as
// many corners as an arena may give it, deeply notched, is tiled whole by
// the triangulator, and the wall's fill draws every triangle.
TEST_F(HostileArenaObjectsTest, AThinWallOfManyCornersIsFilledWhole)
{
    // A comb: a bar along the bottom and teeth of width 1 and height 9.
    const int teeth = 379; // 1518 corners
    std::vector<Vec2> comb{{0, 0}, {2.0f * teeth, 0}};
    for (int k = teeth - 1; k >= 0; --k) {
        comb.emplace_back(2.0f * k + 2, 10);
        comb.emplace_back(2.0f * k + 1, 10);
        comb.emplace_back(2.0f * k + 1, 1);
        comb.emplace_back(2.0f * k, 1);
    }
    const double combArea = 11.0 * teeth;

    std::vector<std::unique_ptr<p2t::Point>> owned;
    std::vector<p2t::Point*> points;
    for (const Vec2& p : comb) {
        owned.push_back(std::make_unique<p2t::Point>(p.x, p.y));
        points.push_back(owned.back().get());
    }
    p2t::CDT cdt(points);
    cdt.Triangulate();
    double area = 0.0;
    for (p2t::Triangle* t : cdt.GetTriangles()) {
        const p2t::Point& a = *t->GetPoint(0);
        const p2t::Point& b = *t->GetPoint(1);
        const p2t::Point& c = *t->GetPoint(2);
        const double twice = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        EXPECT_GT(twice, 0.0); // counter-clockwise, not flat
        area += 0.5 * twice;
        // Inside the comb: within the bar, or within a tooth.
        const double x = (a.x + b.x + c.x) / 3.0, y = (a.y + b.y + c.y) / 3.0;
        const bool inBar = y < 1.0, inTooth = std::fmod(x, 2.0) > 1.0;
        EXPECT_TRUE(y > 0.0 && y < 10.0 && (inBar || inTooth)) << x << ", " << y;
    }
    // Corners that turn flat as teeth are cut off go without a triangle.
    EXPECT_LE(cdt.GetTriangles().size(), comb.size() - 2);
    EXPECT_NEAR(area, combArea, 1e-6 * combArea);

    auto* polyline = new Polyline;
    polyline->points = comb;
    polyline->closed = true;
    polyline->thickness = 0.0f;
    auto spec = std::make_unique<ArenaObjectSpec>();
    spec->polylines = {polyline};
    spec->bounds = cocos2d::Rect(0, 0, 2.0f * teeth, 10);
    auto* walls = object<ArenaObject>(spec->create(gameDirector.get()));
    ASSERT_NE(walls, nullptr);
    ASSERT_EQ(walls->getFillLayer()->getChildrenCount(), 1u);
    cocos2d::Node* holder = walls->getFillLayer()->getChildren().at(0);
    auto* fill = dynamic_cast<cocos2d::DrawNode*>(holder->getChildren().at(0));
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->getTriangleCount(), cdt.GetTriangles().size());
    objects()->clear();
}
