#include <gtest/gtest.h>

#include "ProbeKinds.h"
#include "WorldFixture.h"
#include "world/WorldQuery.h"

namespace {

class WorldQueryTest : public WorldFixture {
protected:
    // A filed object with a circle body of radius 0.5 at `at`.
    int place(int type, int traits, cocos2d::Vec2 at, bool dynamic = true, uint16_t mask = 0xFFFF)
    {
        ProbeObject::Spec spec = probeSpec(traits, nullptr, at);
        spec.type = type;
        FixtureParams params;
        params.maskBits = mask;
        spec.addCircleFixture(0.5f, cocos2d::Color4B::WHITE, params);
        spec.dynamic = dynamic;
        return manager()->createObject<ProbeObject>(spec);
    }
    b2Body* bodyOf(int id) { return manager()->getObject(id)->getBody(); }
    // A body no game object owns.
    b2Body* bare(cocos2d::Vec2 at)
    {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(at.x, at.y);
        b2Body* body = world->CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        body->CreateFixture(&circle, 1.0f);
        return body;
    }
    std::set<unsigned int> ids(std::initializer_list<int> list)
    {
        std::set<unsigned int> out;
        for (int id : list)
            out.insert(static_cast<unsigned int>(id));
        return out;
    }
    void run(WorldQuery& query, cocos2d::Vec2 centre, float size)
    {
        query.clearResults();
        query.centre = centre;
        query.size.set(size, size);
        query.run(world.get());
    }
};

TEST_F(WorldQueryTest, FiltersPickByTypeTraitAndMask)
{
    const int player = place(ObjectType::PLAYER, ObjectTrait::COLLIDABLE, {0, 0});
    const int drone = place(ObjectType::DRONE, ObjectTrait::DESTROYABLE, {1, 0});
    const int debris = place(ObjectType::DEBRIS, ObjectTrait::COLLIDABLE | ObjectTrait::SPLITTABLE, {0, 1});
    const int deaf = place(ObjectType::DEBRIS, ObjectTrait::COLLIDABLE, {1, 1}, true, 0);
    place(ObjectType::ARENA, ObjectTrait::COLLIDABLE, {0.5f, 0.5f}, false); // static: never
    b2Body* loose = bare({-1, 0});

    struct Case {
        const char* name;
        std::function<void(WorldQuery&)> setUp;
        std::set<unsigned int> objects;
        bool looseBody;
    };
    const std::vector<Case> cases = {
        {"defaults: objects with a listening fixture", [](WorldQuery&) {}, ids({player, drone, debris}), false},
        {"everything that moves", [](WorldQuery& q) { q.fixtureMask = 0; }, ids({player, drone, debris, deaf}), true},
        {"drones only", [](WorldQuery& q) { q.typeFilter = ObjectType::DRONE; }, ids({drone}), false},
        {"all but the player", [](WorldQuery& q) { q.typeMask = 0x7FF & ~ObjectType::PLAYER; }, ids({drone, debris}),
         false},
        {"some trait", [](WorldQuery& q) { q.traitMask = ObjectTrait::COLLIDABLE; }, ids({player, debris}), false},
        {"all traits",
         [](WorldQuery& q) {
             q.traitMask = ObjectTrait::COLLIDABLE | ObjectTrait::SPLITTABLE;
             q.matchAllTraits = true;
         },
         ids({debris}), false},
        {"fixture mask", [](WorldQuery& q) { q.fixtureMask = 0x0002; }, ids({player, drone, debris}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldQuery query;
        c.setUp(query);
        run(query, {0, 0}, 10);
        EXPECT_EQ(query.objectIds, c.objects);
        EXPECT_EQ(query.bodies.count(loose) == 1, c.looseBody);
        EXPECT_EQ(query.bodies.size(), c.objects.size() + (c.looseBody ? 1 : 0));
    }
}

TEST_F(WorldQueryTest, TheOwnBodyIsNeverReportedAndGivesTheCentre)
{
    const int self = place(ObjectType::DRONE, 0, {3, 4});
    const int other = place(ObjectType::DRONE, 0, {3.5f, 4});
    WorldQuery query(bodyOf(self));
    query.size.set(4, 4);
    query.run(world.get());
    EXPECT_EQ(query.objectIds, ids({other}));
    EXPECT_EQ(query.getCenter(), cocos2d::Vec2(3, 4));
}

TEST_F(WorldQueryTest, TheRadiusIsStrict)
{
    const int onTheCircle = place(ObjectType::DRONE, 0, {2, 0});
    const int inside = place(ObjectType::DRONE, 0, {0, -1.99f});
    RadialWorldQuery query;
    query.setRadius(2.0f);
    EXPECT_EQ(query.radiusSquared, 4.0f);
    EXPECT_EQ(query.size, cocos2d::Vec2(4, 4));
    run(query, {0, 0}, 6); // the box holds both; the circle decides
    EXPECT_EQ(query.objectIds, ids({inside}));
    EXPECT_EQ(query.bodies.count(bodyOf(onTheCircle)), 0u);
}

TEST_F(WorldQueryTest, ABodyOfSeveralFixturesOrALinkIsListedOnce)
{
    ProbeObject::Spec spec = probeSpec(0);
    for (float x : {-0.5f, 0.0f, 0.5f}) {
        FixtureSpec circle;
        circle.radius = 0.3f;
        circle.centre.set(x, 0);
        spec.fixtures.push_back(circle);
    }
    const int triple = manager()->createObject<ProbeObject>(spec);

    // A chain's link: its user data is the chain node, whose user object is
    // the owner; the query names the owner.
    b2Body* link = bare({0, 2});
    cocos2d::Node* chain = cocos2d::Node::create();
    chain->setUserObject(manager()->getObject(triple));
    link->GetUserData().pointer = reinterpret_cast<uintptr_t>(chain);

    WorldQuery query;
    run(query, {0, 1}, 6);
    EXPECT_EQ(query.bodies.size(), 2u);
    EXPECT_EQ(query.objectIds, ids({triple}));
    chain->setUserObject(nullptr);
    link->GetUserData().pointer = 0;
}

} // namespace
