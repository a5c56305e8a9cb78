// The arena's walls: outline order and smoothing, which walls get bodies,
// the sprites of thick walls, and that nothing fast gets through any kind
// of wall from either side.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <vector>

#include <box2d/box2d.h>

#include "ObjectsFixture.h"
#include "Sprite.h"
#include "objects/ArenaObject.h"
#include "objects/SpecialAbilitySets.h"
#include "world/WallGeometry.h"
#include "world/Arena.h"

using cocos2d::Vec2;

namespace {

Polyline* makePolyline(std::vector<Vec2> points, bool closed, float thickness)
{
    auto* polyline = new Polyline;
    polyline->points = std::move(points);
    polyline->closed = closed;
    polyline->thickness = thickness;
    polyline->colour = cocos2d::Color4F(0.9725f, 0.5608f, 0.6745f, 0.66f);
    return polyline;
}

// A square of side 2h around (cx, cy), clockwise when asked.
std::vector<Vec2> square(float cx, float cy, float h, bool clockwise)
{
    std::vector<Vec2> points{{cx - h, cy - h}, {cx + h, cy - h}, {cx + h, cy + h}, {cx - h, cy + h}};
    if (clockwise)
        std::reverse(points.begin(), points.end());
    return points;
}

size_t fixtureCount(b2Body* body)
{
    size_t n = 0;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        ++n;
    return n;
}

// Where the bodies were whose fixtures the world let go of, one entry a
// body, in the order they went.
class BodiesLeaving : public b2DestructionListener {
public:
    void SayGoodbye(b2Joint*) override {}
    void SayGoodbye(b2Fixture* fixture) override
    {
        b2Body* body = fixture->GetBody();
        if (bodies.empty() || bodies.back() != body) {
            bodies.push_back(body);
            xs.push_back(body->GetPosition().x);
        }
    }
    std::vector<const b2Body*> bodies;
    std::vector<float> xs;
};

} // namespace

class ArenaWallsTest : public ObjectsFixture {
protected:
    ArenaObject* makeWalls(std::vector<Polyline*> polylines)
    {
        spec = std::make_unique<ArenaObjectSpec>();
        spec->polylines = std::move(polylines);
        spec->bounds = cocos2d::Rect(-100, -100, 200, 200);
        const int id = spec->create(gameDirector.get());
        return dynamic_cast<ArenaObject*>(objects()->getObject(id));
    }

    // A dynamic disc like the player's body, shot at `velocity` from `from`;
    // returns where it is after a second.
    Vec2 shoot(Vec2 from, Vec2 velocity, float radius = 1.5f)
    {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(from.x, from.y);
        def.linearVelocity.Set(velocity.x, velocity.y);
        b2Body* disc = world->CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = radius;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.density = 0.9f;
        fixture.filter.categoryBits = ObjectType::PLAYER;
        disc->CreateFixture(&fixture);
        for (int i = 0; i < 60; ++i)
            world->Step(GameDirector::kStep, 8, 5);
        const b2Vec2 p = disc->GetPosition();
        world->DestroyBody(disc);
        return Vec2(p.x, p.y);
    }

    std::unique_ptr<ArenaObjectSpec> spec;
};

TEST_F(ArenaWallsTest, ClockwiseOutlinesAreTurnedBeforeAnythingElse)
{
    Polyline* outline = makePolyline(square(0, 0, 10, true), true, 2.0f);
    outline->internal = true;
    Polyline* plain = makePolyline(square(40, 0, 5, true), true, 2.0f);
    makeWalls({outline, plain});
    EXPECT_FALSE(isPolygonClockwise(outline->points));
    EXPECT_EQ(outline->points, square(0, 0, 10, false));
    // A plain wall is built along its points turned, and keeps them as
    // written: every start builds it by the one rule.
    EXPECT_FALSE(isPolygonClockwise(builtWallPoints(*plain)));
    EXPECT_EQ(plain->points, square(40, 0, 5, true));
}

TEST_F(ArenaWallsTest, OnlyConvexOutlinesAreSmoothed)
{
    // An L shape: concave, so its corners stay as they are.
    std::vector<Vec2> concave{{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
    Polyline* lShape = makePolyline(concave, true, 2.0f);
    lShape->internal = true;
    lShape->minEdgeAngle = 0.1f;
    Polyline* box = makePolyline(square(60, 0, 10, false), true, 2.0f);
    box->external = true;
    box->minEdgeAngle = 0.1f;
    makeWalls({lShape, box});
    EXPECT_EQ(lShape->points, concave);
    EXPECT_GT(box->points.size(), 4u);
}

TEST_F(ArenaWallsTest, OpenPlainWallsAreSmoothedWithAnEdgeLimitOfFourThicknesses)
{
    // Edges of 7 (under 4 x 2) stay; a turn after edges of 9 is rounded.
    const std::vector<Vec2> shortEdges{{0, 0}, {7, 0}, {7, 7}};
    const std::vector<Vec2> longEdges{{0, 0}, {9, 0}, {9, 9}};
    EXPECT_EQ(smoothPolylineFully(shortEdges, 0.5f, 8.0f, 0.0f, false).size(), 3u);
    EXPECT_GT(smoothPolylineFully(longEdges, 0.5f, 8.0f, 0.0f, false).size(), 3u);
}

TEST_F(ArenaWallsTest, ExternalWallsHaveNoBodyAndInternalOnesAClosedLoopSolidBothWays)
{
    Polyline* external = makePolyline(square(0, 0, 50, false), true, 2.0f);
    external->external = true;
    ArenaObject* walls = makeWalls({external});
    ASSERT_NE(walls, nullptr);
    EXPECT_TRUE(walls->getBodies().empty());
    EXPECT_EQ(walls->getBody(), nullptr);
    objects()->removeObject(static_cast<int>(walls->getId()));

    // Not marked closed: an internal wall's loop closes all the same.
    Polyline* internal = makePolyline(square(0, 0, 10, false), false, 2.0f);
    internal->internal = true;
    walls = makeWalls({internal});
    ASSERT_EQ(walls->getBodies().size(), 2u);
    for (b2Body* body : walls->getBodies()) {
        EXPECT_EQ(fixtureCount(body), 4u);
        EXPECT_EQ(gameObjectOfBody(body), walls);
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            EXPECT_EQ(f->GetFilterData().categoryBits, ObjectType::ARENA);
            EXPECT_TRUE(static_cast<b2EdgeShape*>(f->GetShape())->m_oneSided);
        }
    }
}

// The world hands a freed body's place to the next body made, so the order
// the walls' bodies leave in decides where what comes after lies. Here the
// walls' bodies lie lower in memory the later they were made (they take
// the places of bodies freed just before, last freed first): they leave in
// the order they were made all the same.
TEST_F(ArenaWallsTest, WallBodiesLeaveTheWorldInTheOrderTheyWereMade)
{
    std::vector<b2Body*> freed;
    for (int i = 0; i < 4; ++i) {
        b2BodyDef def;
        freed.push_back(world->CreateBody(&def));
    }
    for (b2Body* body : freed)
        world->DestroyBody(body);
    // Thin walls, one body each.
    ArenaObject* walls = makeWalls({makePolyline(square(0, 0, 5, false), true, 0.0f),
                                    makePolyline(square(40, 0, 5, false), true, 0.0f),
                                    makePolyline(square(80, 0, 5, false), true, 0.0f)});
    ASSERT_NE(walls, nullptr);
    // Made left to right.
    std::vector<b2Body*> made(walls->getBodies().begin(), walls->getBodies().end());
    ASSERT_EQ(made.size(), 3u);
    std::sort(made.begin(), made.end(), [](b2Body* a, b2Body* b) { return a->GetPosition().x < b->GetPosition().x; });
    for (size_t i = 1; i < made.size(); ++i)
        ASSERT_LT(reinterpret_cast<uintptr_t>(made[i]), reinterpret_cast<uintptr_t>(made[i - 1]))
            << "the walls' bodies should lie lower in memory the later they were made";

    BodiesLeaving leaving;
    world->SetDestructionListener(&leaving);
    objects()->removeObject(static_cast<int>(walls->getId()));
    world->SetDestructionListener(nullptr);
    EXPECT_EQ(leaving.xs, (std::vector<float>{0.0f, 40.0f, 80.0f}));
}

// A wall too large for one body is built of several, one by area; a drone
// pressed across the seam of two of them touches one wall all the same: it
// hears of the wall once a step (so it is hurt once), and the report lasts
// while it touches either piece. Whatever touches them when the walls go
// leaves no report behind.
TEST_F(ArenaWallsTest, ADroneAcrossTheSeamOfAWallBuiltOfSeveralBodiesTouchesOneWall)
{
    // A thin strip 180 units long, its sides finely toothed, filled: far
    // more triangles than a body holds, so they are split where the
    // squares of the arena meet (x = 0).
    std::vector<Vec2> strip;
    for (int i = 0; i <= 360; ++i)
        strip.emplace_back(-90.0f + 0.5f * static_cast<float>(i), -0.05f * static_cast<float>(i % 2));
    for (int i = 360; i >= 0; --i)
        strip.emplace_back(-90.0f + 0.5f * static_cast<float>(i), 1.0f + 0.05f * static_cast<float>(i % 2));
    ArenaObject* walls = makeWalls({makePolyline(strip, true, 0.0f)});
    ASSERT_NE(walls, nullptr);
    ASSERT_GT(walls->getBodies().size(), 2u);

    struct Reports : GameObjectActionListener {
        int drone = 0, wall = 0, thisStep = 0;
        void onCollision(int id, int otherId, int, const Vec2&, const Vec2&) override
        {
            if (id == drone && otherId == wall)
                ++thisStep;
        }
    } reports;
    reports.wall = static_cast<int>(walls->getId());
    objects()->addActionListener(&reports);

    // The spots on the strip where a drone overlaps pieces of two bodies or
    // more, one for each set of bodies met; it comes to rest between two
    // teeth at y = 1.5.
    auto bodiesUnder = [&](Vec2 at) {
        b2CircleShape disc;
        disc.m_radius = 0.5f;
        const b2Transform there(b2Vec2(at.x, at.y), b2Rot(0.0f));
        std::set<b2Body*> under;
        for (b2Body* piece : walls->getBodies())
            for (b2Fixture* f = piece->GetFixtureList(); f; f = f->GetNext())
                if (b2TestOverlap(&disc, 0, f->GetShape(), 0, there, piece->GetTransform()))
                    under.insert(piece);
        return under;
    };
    std::vector<Vec2> seams;
    std::set<std::set<b2Body*>> met;
    bool firstBodyMet = false; // the body the joined ones are reported as
    for (Vec2 at(-89.0f, 1.5f); at.x < 89.0f; at.x += 0.25f) {
        const std::set<b2Body*> under = bodiesUnder(at);
        if (under.size() >= 2 && met.insert(under).second) {
            seams.push_back(at);
            firstBodyMet = firstBodyMet || under.count(walls->getBodies().front()) != 0;
        }
    }
    ASSERT_FALSE(seams.empty()) << "no seam on the strip";
    EXPECT_TRUE(firstBodyMet) << "no seam at the wall's first body";

    // Onto every seam from either side and back: a drone led along the
    // strip touches one piece, then two, then the first again (so the piece
    // it touched last is the one it leaves). It hears of the wall once each
    // step after one in which it touched any piece.
    int mostPiecesTouched = 0;
    for (const Vec2& seam : seams)
        for (float side : {-1.0f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << "seam at x = " << seam.x << " from the " << (side < 0 ? "left" : "right"));
            FieldBody* drone = makeBody(Vec2(seam.x + 1.5f * side, seam.y));
            reports.drone = static_cast<int>(drone->getId());
            b2Body* body = drone->getBody();
            ASSERT_NE(body, nullptr);
            size_t touchedBefore = 0;
            for (int step = 0; step <= 60; ++step) {
                const float off = 0.05f * static_cast<float>(std::abs(30 - step)); // 1.5 to 0 and back
                body->SetTransform(b2Vec2(seam.x + off * side, seam.y), 0.0f);
                body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
                body->SetAngularVelocity(0.0f);
                reports.thisStep = 0;
                steps(1);
                EXPECT_EQ(reports.thisStep, touchedBefore > 0 ? 1 : 0) << "step " << step;
                std::set<b2Body*> pieces;
                for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next)
                    if (edge->contact->IsTouching())
                        pieces.insert(edge->other);
                touchedBefore = pieces.size();
                mostPiecesTouched = std::max(mostPiecesTouched, static_cast<int>(pieces.size()));
            }
            objects()->removeObject(static_cast<int>(drone->getId()));
            steps(1);
        }
    EXPECT_GE(mostPiecesTouched, 2) << "no drone lay across two of the wall's bodies";

    // The walls go while a drone still touches them: no report is left.
    FieldBody* drone = makeBody(seams.front());
    steps(10);
    EXPECT_GT(objects()->getContactCount(), 0u);
    objects()->removeObject(static_cast<int>(walls->getId()));
    steps(1);
    EXPECT_EQ(objects()->getContactCount(), 0u);
    objects()->removeObject(static_cast<int>(drone->getId()));
    objects()->removeActionListener(&reports);
}

TEST_F(ArenaWallsTest, ThickWallsLineEachSegmentWithCapsAndRepeatedPieces)
{
    // Thickness 2: S = 2.6. A segment of 5 (between S and 2S) gets one body
    // sprite; one of 40 gets pieces of at most 10 units per sprite.
    Polyline* shortWall = makePolyline({{0, 0}, {5, 0}}, false, 2.0f);
    Polyline* longWall = makePolyline({{0, 20}, {40, 20}}, false, 2.0f);
    ArenaObject* walls = makeWalls({shortWall, longWall});
    ASSERT_NE(walls, nullptr);
    std::vector<cocos2d::SpriteExt*> shortPieces, longPieces;
    int joints = 0, caps = 0;
    for (cocos2d::Node* child : walls->getSpriteLayer()->getChildren()) {
        auto* sprite = dynamic_cast<cocos2d::SpriteExt*>(child);
        ASSERT_NE(sprite, nullptr);
        const cocos2d::Size size = sprite->getContentSize();
        if (sprite->getUVRect().size.height >= 1.0f && size.height != size.width) {
            (sprite->getPosition().y < 10 ? shortPieces : longPieces).push_back(sprite);
        } else if (sprite->getRotation() == 0.0f) {
            ++joints;
        } else {
            ++caps;
        }
    }
    EXPECT_EQ(joints, 4);
    EXPECT_EQ(caps, 4);
    ASSERT_EQ(shortPieces.size(), 1u);
    EXPECT_NEAR(shortPieces[0]->getContentSize().height, 5.0f - 2.6f, 1e-4f);
    // 40 - 2.6 = 37.4 in round(37.4 / 2.6) = 14 pieces of 2.67, 3 per sprite.
    ASSERT_EQ(longPieces.size(), 5u);
    EXPECT_FLOAT_EQ(longPieces[0]->getUVRect().size.height, 3.0f);
    EXPECT_FLOAT_EQ(longPieces[4]->getUVRect().size.height, 2.0f);
    EXPECT_FLOAT_EQ(longPieces[0]->getRotation(), 90.0f);
    // Joints, and two chains per open wall.
    EXPECT_EQ(walls->getBodies().size(), 4u + 4u);
}

TEST_F(ArenaWallsTest, WallsHurtDronesOnly)
{
    ArenaObject* walls = makeWalls({makePolyline(square(0, 0, 10, false), true, 0.0f)});
    EXPECT_EQ(walls->getContactDamage(ObjectType::DRONE), 1);
    EXPECT_EQ(walls->getContactDamage(ObjectType::PLAYER), 0);
    EXPECT_EQ(walls->getContactDamage(ObjectType::DEBRIS), 0);
}

// Every wall kind against a fast disc from outside and from inside: it
// never ends up beyond the wall line at x = 10.
TEST_F(ArenaWallsTest, AFastBodyGetsThroughNoWallFromEitherSide)
{
    struct Case {
        const char* name;
        bool internal, closed;
        float thickness;
        bool hollow; // a body can be inside (a thin wall is solid)
    };
    const Case cases[] = {
        {"internal outline", true, true, 2.0f, true},
        {"thick closed", false, true, 2.0f, true},
        {"thin closed", false, true, 0.0f, false},
        {"thick open", false, false, 2.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Polyline* polyline = c.closed ? makePolyline(square(0, 0, 10, false), true, c.thickness)
                                      : makePolyline({{10, -40}, {10, 40}}, false, c.thickness);
        polyline->internal = c.internal;
        ArenaObject* walls = makeWalls({polyline});
        for (float speed : {60.0f, 250.0f, 900.0f}) {
            // From outside, heading left at the right-hand side x = 10.
            EXPECT_GT(shoot(Vec2(40, 0.3f), Vec2(-speed, 0)).x, 10.0f) << speed;
            // From inside, heading right.
            if (c.hollow) {
                EXPECT_LT(shoot(Vec2(0, 0.3f), Vec2(speed, 0)).x, 10.0f) << speed;
            }
        }
        objects()->removeObject(static_cast<int>(walls->getId()));
    }
}

// The player's own microbe, fast, against every wall kind from both sides.
TEST_F(ArenaWallsTest, TheFastMicrobeGetsThroughNoWall)
{
    std::unique_ptr<Player::Spec> playerSpec(makeSpecialAbilitySpecs(BACTERIA_FAST));
    struct Case {
        const char* name;
        bool internal, closed, hollow;
        float thickness;
    };
    const Case cases[] = {
        {"internal outline", true, true, true, 2.0f},
        {"thick closed", false, true, true, 2.0f},
        {"thin closed", false, true, false, 0.0f},
        {"thick open", false, false, true, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Polyline* polyline = c.closed ? makePolyline(square(0, 0, 10, false), true, c.thickness)
                                      : makePolyline({{10, -40}, {10, 40}}, false, c.thickness);
        polyline->internal = c.internal;
        ArenaObject* walls = makeWalls({polyline});
        for (bool fromOutside : {true, false}) {
            if (!fromOutside && !c.hollow)
                continue;
            // Facing the wall (angle pi/2 faces -x, -pi/2 faces +x), thrust on.
            playerSpec->position = fromOutside ? Vec2(30, 0) : Vec2(0, 0);
            playerSpec->angle = fromOutside ? 1.5707964f : -1.5707964f;
            auto* player = dynamic_cast<Player*>(objects()->getObject(playerSpec->create(gameDirector.get())));
            ASSERT_NE(player, nullptr);
            player->getBody()->SetLinearVelocity(b2Vec2(fromOutside ? -400.0f : 400.0f, 0.0f));
            player->getController()->targetThrottle = 1.0f;
            player->getController()->targetHeading = playerSpec->angle;
            steps(90);
            const float x = player->getBody()->GetPosition().x;
            if (fromOutside)
                EXPECT_GT(x, 10.0f);
            else
                EXPECT_LT(x, 10.0f);
            objects()->removeObject(static_cast<int>(player->getId()));
        }
        objects()->removeObject(static_cast<int>(walls->getId()));
    }
}

// Why an internal wall is two one-sided loops, and an open chain one-sided
// edges both ways, rather than two-sided edges:
// a box sliding along a slightly bumpy wall of short edges never catches on
// a join, because one-sided edges know their neighbours (two-sided ones can
// stop it dead: 80 units/s down to about 33).
TEST_F(ArenaWallsTest, SlidingAlongAnInternalWallSnagsLessThanAlongTwoSidedEdges)
{
    // A long side of 1-unit pieces, bumpy by 0.02.
    std::vector<b2Vec2> points;
    for (int x = -40; x <= 40; ++x)
        points.emplace_back(static_cast<float>(x), (x & 1) ? 0.02f : 0.0f);
    points.emplace_back(40.0f, -5.0f);
    points.emplace_back(-40.0f, -5.0f);
    enum Build { LOOPS, TWO_WAY_CHAIN, TWO_SIDED_EDGES };
    auto slide = [&](Build build, float speed, float press, bool spin) {
        b2World bare(b2Vec2(0.0f, -press)); // pressed onto the wall
        const FixtureParams params = ArenaObject::wallFixtureParams();
        if (build == LOOPS) {
            createWallBody(&bare, params, points, true, false);
            createWallBody(&bare, params, points, true, true);
        } else if (build == TWO_WAY_CHAIN) {
            createTwoWayWallBody(&bare, params, std::vector<b2Vec2>(points.begin(), points.end() - 2));
        } else {
            b2BodyDef def;
            b2Body* wall = bare.CreateBody(&def);
            for (size_t i = 0; i < points.size(); ++i) {
                b2EdgeShape edge;
                edge.SetTwoSided(points[i], points[(i + 1) % points.size()]);
                wall->CreateFixture(&edge, 0.0f);
            }
        }
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(-35.0f, 0.51f);
        def.fixedRotation = !spin;
        def.linearVelocity.Set(speed, 0.0f);
        b2Body* box = bare.CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(0.5f, 0.5f);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = 1.0f;
        fixture.friction = 0.0f;
        box->CreateFixture(&fixture);
        for (int i = 0; i < 60; ++i)
            bare.Step(GameDirector::kStep, 8, 5);
        return box->GetLinearVelocity().x;
    };
    // The worst share of its speed a sliding box keeps, over speeds, how
    // hard it is pressed on and whether it may turn.
    float worstLoops = 1.0f, worstChain = 1.0f, worstEdges = 1.0f;
    for (float speed : {10.0f, 30.0f, 80.0f})
        for (float press : {10.0f, 100.0f, 400.0f})
            for (bool spin : {false, true}) {
                worstLoops = std::min(worstLoops, slide(LOOPS, speed, press, spin) / speed);
                worstChain = std::min(worstChain, slide(TWO_WAY_CHAIN, speed, press, spin) / speed);
                worstEdges = std::min(worstEdges, slide(TWO_SIDED_EDGES, speed, press, spin) / speed);
            }
    std::printf("worst kept speed: loops %.2f, two-way chain %.2f, two-sided edges %.2f\n", worstLoops, worstChain,
                worstEdges);
    EXPECT_GT(worstLoops, worstEdges);
    EXPECT_GT(worstChain, worstEdges);
    EXPECT_GT(worstLoops, 0.7f);
    EXPECT_GT(worstChain, 0.7f);
}
