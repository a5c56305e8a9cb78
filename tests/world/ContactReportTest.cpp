#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "ProbeKinds.h"
#include "WorldFixture.h"

namespace {

FixtureParams slippery()
{
    FixtureParams params;
    params.friction = 0.0f;
    params.restitution = 0.0f;
    return params;
}

// A ball sliding to the right over a long static floor under gravity: the
// two touch on every step.
class ContactReportTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        world->SetGravity(b2Vec2(0.0f, -10.0f));
        manager()->addActionListener(&managerListener);
    }
    void TearDown() override
    {
        manager()->removeActionListener(&managerListener);
        WorldFixture::TearDown();
    }

    int fileFloor(int traits)
    {
        ProbeObject::Spec spec = probeSpec(traits, &log);
        spec.dynamic = false;
        spec.addPolygonFixture({{-50, -0.5f}, {50, -0.5f}, {50, 0.5f}, {-50, 0.5f}}, cocos2d::Color4B::WHITE,
                               slippery());
        return manager()->createObject<ProbeObject>(spec);
    }
    // Circles of radius 0.5 resting on the floor, at these x offsets.
    int fileBall(int traits, std::vector<float> xs = {0.0f})
    {
        ProbeObject::Spec spec = probeSpec(traits, &log, cocos2d::Vec2(0.0f, 1.0f));
        for (float x : xs) {
            FixtureSpec circle;
            circle.params = slippery();
            circle.radius = 0.5f;
            circle.centre.set(x, 0.0f);
            spec.fixtures.push_back(circle);
        }
        const int id = manager()->createObject<ProbeObject>(spec);
        probe(id)->getBody()->SetLinearVelocity(b2Vec2(2.0f, 0.0f));
        return id;
    }
    ProbeObject* probe(int id) { return static_cast<ProbeObject*>(manager()->getObject(id)); }
    // The first step finds the contact; reports start with the next update.
    void settle()
    {
        step();
        log.clear();
    }

    EventLog log;
    RecordingListener managerListener{"M", log};
    RecordingListener objectListener{"O", log};
};

TEST_F(ContactReportTest, TouchingBodiesAreReportedEveryUpdateInOrder)
{
    const int floor = fileFloor(ObjectTrait::COLLIDABLE);
    const int ball = fileBall(ObjectTrait::COLLIDABLE);
    probe(floor)->addActionListener(&objectListener);
    probe(ball)->addActionListener(&objectListener);
    settle();
    step(5);

    ASSERT_EQ(log.size(), 30u);
    // Body A of the contact hears first; each object hears itself named
    // first: manager level, its own listeners, then its hook.
    const bool floorFirst = log[0] == "M:collision " + std::to_string(floor) + "-" + std::to_string(ball);
    const std::string a = std::to_string(floorFirst ? floor : ball), b = std::to_string(floorFirst ? ball : floor);
    const EventLog once = {"M:collision " + a + "-" + b, "O:collision " + a + "-" + b, "P" + a + ":onContact " + b,
                           "M:collision " + b + "-" + a, "O:collision " + b + "-" + a, "P" + b + ":onContact " + a};
    for (int update = 0; update < 5; ++update)
        EXPECT_EQ(EventLog(log.begin() + update * 6, log.begin() + update * 6 + 6), once) << "update " << update;

    // Each hears the velocity of its own point relative to the partner's.
    EXPECT_NEAR(probe(ball)->lastVelocity.x, 2.0f, 0.05f);
    EXPECT_NEAR(probe(floor)->lastVelocity.x, -2.0f, 0.05f);
    EXPECT_EQ(probe(ball)->lastOwnFixture->GetBody(), probe(ball)->getBody());
}

TEST_F(ContactReportTest, OnlyCollidableObjectsHearOfTheirContacts)
{
    const int floor = fileFloor(ObjectTrait::DESTROYABLE);
    const int ball = fileBall(ObjectTrait::COLLIDABLE);
    settle();
    step();
    const std::string f = std::to_string(floor), b = std::to_string(ball);
    EXPECT_EQ(log, (EventLog{"M:collision " + b + "-" + f, "P" + b + ":onContact " + f}));

    // Neither collidable: the pair is not even kept.
    manager()->clear();
    fileFloor(0);
    fileBall(ObjectTrait::DESTROYABLE);
    settle();
    step(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(manager()->getContactCount(), 0u);
}

TEST_F(ContactReportTest, AContactThatEndsBeforeTheNextUpdateIsNeverReported)
{
    fileFloor(ObjectTrait::COLLIDABLE);
    const int ball = fileBall(ObjectTrait::COLLIDABLE);
    manager()->update(GameDirector::kStep);
    world->Step(GameDirector::kStep, 8, 5); // begins
    EXPECT_EQ(manager()->getContactCount(), 1u);
    probe(ball)->getBody()->SetTransform(b2Vec2(0.0f, 40.0f), 0.0f);
    world->Step(GameDirector::kStep, 8, 5); // ends, and Box2D frees the contact
    log.clear();
    step(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(manager()->getContactCount(), 0u);
}

TEST_F(ContactReportTest, APairTouchingThroughSeveralFixturesIsOneReportUntilTheLastLetsGo)
{
    const int floor = fileFloor(ObjectTrait::COLLIDABLE);
    const int ball = fileBall(ObjectTrait::COLLIDABLE, {-0.6f, 0.6f});
    settle();
    step();
    EXPECT_EQ(manager()->getContactCount(), 1u);
    EXPECT_EQ(probe(ball)->contacts, 1);

    // One fixture stops touching (its mask lets nothing in): the other
    // still touches, so the pair is still reported.
    b2Fixture* first = probe(ball)->getBody()->GetFixtureList();
    b2Filter none = first->GetFilterData();
    none.maskBits = 0;
    first->SetFilterData(none);
    step(3);
    EXPECT_EQ(probe(ball)->contacts, 4);
    EXPECT_EQ(probe(floor)->contacts, 4);
    EXPECT_NE(probe(ball)->lastOwnFixture, first);

    first->GetNext()->SetFilterData(none);
    step(3);
    EXPECT_EQ(probe(ball)->contacts, 5) << "the step that ended it comes before the next update";
    EXPECT_EQ(manager()->getContactCount(), 0u);
}

TEST_F(ContactReportTest, AnObjectRemovedDuringTheUpdateHearsThatUpdatesReportsAndNoMore)
{
    const int floor = fileFloor(ObjectTrait::COLLIDABLE);
    const int ball = fileBall(ObjectTrait::COLLIDABLE);
    settle();
    probe(ball)->spec.onUpdate = [this](ProbeObject& self) { manager()->removeObject(self.getId()); };
    step();
    EXPECT_NE(std::find(log.begin(), log.end(), "P" + std::to_string(ball) + ":onContact " + std::to_string(floor)),
              log.end());
    EXPECT_EQ(manager()->getObject(ball), nullptr);
    log.clear();
    step(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(manager()->getContactCount(), 0u);
}

TEST_F(ContactReportTest, ASensorOverlapHasAPointAndAVelocity)
{
    const int floor = fileFloor(ObjectTrait::COLLIDABLE);
    ProbeObject::Spec spec = probeSpec(ObjectTrait::COLLIDABLE, &log, cocos2d::Vec2(0.0f, 0.5f));
    FixtureParams sensor;
    sensor.isSensor = true;
    spec.addCircleFixture(1.0f, cocos2d::Color4B::WHITE, sensor);
    const int zone = manager()->createObject<ProbeObject>(spec);
    world->SetGravity(b2Vec2(0.0f, 0.0f));
    settle();
    step();
    EXPECT_EQ(probe(zone)->contacts, 1);
    EXPECT_EQ(probe(floor)->contacts, 1);
    EXPECT_TRUE(std::isfinite(probe(zone)->lastVelocity.x) && std::isfinite(probe(zone)->lastVelocity.y));
}

TEST_F(ContactReportTest, APairThatStopsTouchingAndTouchesAgainIsReportedAgainOnce)
{
    const int floor = fileFloor(ObjectTrait::COLLIDABLE);
    const int ball = fileBall(ObjectTrait::COLLIDABLE);
    const int other = fileBall(ObjectTrait::COLLIDABLE, {0.0f});
    probe(other)->getBody()->SetTransform(b2Vec2(20.0f, 1.0f), 0.0f);
    settle();
    ASSERT_EQ(manager()->getContactCount(), 2u);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Lifted clear: the step ends the contact, later updates say nothing.
        probe(ball)->getBody()->SetTransform(b2Vec2(0.0f, 40.0f), 0.0f);
        step();
        EXPECT_EQ(manager()->getContactCount(), 1u);
        const int before = probe(ball)->contacts;
        step(2);
        EXPECT_EQ(probe(ball)->contacts, before);
        // Put back: one report per update again, as one pair.
        probe(ball)->getBody()->SetTransform(b2Vec2(0.0f, 1.0f), 0.0f);
        probe(ball)->getBody()->SetLinearVelocity(b2Vec2(2.0f, 0.0f));
        step();
        EXPECT_EQ(manager()->getContactCount(), 2u);
        step(3);
        EXPECT_EQ(probe(ball)->contacts, before + 3);
    }
    // The other pair went on being reported throughout.
    EXPECT_EQ(probe(other)->contacts, probe(floor)->contacts - probe(ball)->contacts);
}

TEST_F(ContactReportTest, TheContactPointIsWorkedOutOnlyForThoseWhoWantIt)
{
    const int floor = fileFloor(ObjectTrait::COLLIDABLE);
    const int ball = fileBall(ObjectTrait::COLLIDABLE);
    probe(floor)->spec.wantsPoint = false;
    probe(ball)->spec.wantsPoint = false;
    // A manager-level listener keeps its answer while it listens: a new
    // answer comes with registering again.
    auto answerOfManagerListener = [&](bool wants) {
        manager()->removeActionListener(&managerListener);
        managerListener.wantsPoint = wants;
        manager()->addActionListener(&managerListener);
    };
    answerOfManagerListener(false);
    settle();
    // Nobody wants it: everyone is handed zero vectors.
    step();
    EXPECT_EQ(managerListener.lastPoint, cocos2d::Vec2::ZERO);
    EXPECT_EQ(managerListener.lastVelocity, cocos2d::Vec2::ZERO);
    EXPECT_EQ(probe(ball)->lastVelocity, cocos2d::Vec2::ZERO);

    // The ball's own listener wants it: from there on in each report, the
    // point where the ball rests on the floor and each side's velocity.
    probe(ball)->addActionListener(&objectListener);
    step();
    EXPECT_NEAR(objectListener.lastPoint.y, 0.5f, 0.05f);
    EXPECT_NEAR(objectListener.lastVelocity.x, 2.0f, 0.05f);
    EXPECT_NEAR(probe(ball)->lastPoint.y, 0.5f, 0.05f);
    EXPECT_NEAR(probe(ball)->lastVelocity.x, 2.0f, 0.05f);
    probe(ball)->removeActionListener(&objectListener);

    // The floor's hook wants it; so does the listener of the manager, which
    // hears before every hook.
    probe(floor)->spec.wantsPoint = true;
    probe(floor)->lastPoint = cocos2d::Vec2::ZERO;
    step();
    EXPECT_NEAR(probe(floor)->lastPoint.y, 0.5f, 0.05f);
    answerOfManagerListener(true);
    step();
    EXPECT_NEAR(managerListener.lastPoint.y, 0.5f, 0.05f);
}

TEST_F(ContactReportTest, ALinksReportsFollowItsChainNodeToWhoeverOwnsItNow)
{
    const int floor = fileFloor(ObjectTrait::COLLIDABLE);
    ProbeObject::Spec spec = probeSpec(ObjectTrait::COLLIDABLE, &log, cocos2d::Vec2(30.0f, 30.0f));
    giveCircle(spec, 0.5f);
    const int first = manager()->createObject<ProbeObject>(spec);
    spec.position.x = -30.0f;
    const int second = manager()->createObject<ProbeObject>(spec);
    // A link resting on the floor, its user data a chain node owned by `first`.
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(0.0f, 1.0f);
    b2Body* link = world->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    link->CreateFixture(&circle, 1.0f);
    cocos2d::Node* chain = cocos2d::Node::create();
    chain->retain();
    chain->setUserObject(probe(first));
    link->GetUserData().pointer = reinterpret_cast<uintptr_t>(chain);
    settle();

    struct Case {
        const char* name;
        cocos2d::Ref* owner;
        int heard; // 0: nobody
    };
    cocos2d::Node* plain = cocos2d::Node::create();
    const Case cases[] = {
        {"first owner", probe(first), first},
        {"handed over", probe(second), second},
        {"owned by no game object", plain, 0},
        {"back to the first", probe(first), first},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chain->setUserObject(c.owner);
        log.clear();
        step();
        EventLog hooks;
        std::copy_if(log.begin(), log.end(), std::back_inserter(hooks),
                     [](const std::string& line) { return line[0] == 'P'; });
        std::sort(hooks.begin(), hooks.end());
        EventLog expected;
        if (c.heard) {
            expected = {"P" + std::to_string(c.heard) + ":onContact " + std::to_string(floor),
                        "P" + std::to_string(floor) + ":onContact " + std::to_string(c.heard)};
            std::sort(expected.begin(), expected.end());
        }
        EXPECT_EQ(hooks, expected);
    }
    chain->setUserObject(nullptr);
    link->GetUserData().pointer = 0;
    chain->release();
}

TEST(ObjectManagerTeardown, TheWorldStopsCallingAManagerThatHasGone)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    GameWorldLayer* layer = GameWorldLayer::create();
    layer->retain();
    {
        GameDirector director;
        director.init(nullptr, layer, &world);
    }
    // Two overlapping bodies that no object owns: stepping makes Box2D
    // begin their contact, which must not reach the freed manager.
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2CircleShape circle;
    circle.m_radius = 1.0f;
    world.CreateBody(&def)->CreateFixture(&circle, 1.0f);
    def.position.Set(0.5f, 0.0f);
    world.CreateBody(&def)->CreateFixture(&circle, 1.0f);
    world.Step(GameDirector::kStep, 8, 5);
    world.Step(GameDirector::kStep, 8, 5);
    layer->release();
    cocos2d::AutoreleasePool::getCurrentPool()->clear();
}

} // namespace

namespace {

// Hands Box2D's calls on to the manager and removes an object from inside
// the step, as a stray callback might.
struct RemovingListener : b2ContactListener {
    GameObjectManager* manager = nullptr;
    int victim = 0;
    bool removed = false;
    void BeginContact(b2Contact* contact) override
    {
        removed = manager->removeObject(victim);
        manager->BeginContact(contact);
    }
    void EndContact(b2Contact* contact) override { manager->EndContact(contact); }
};

TEST_F(ContactReportTest, ARemovalAskedForWhileTheWorldStepsWaitsForTheNextUpdate)
{
    fileFloor(ObjectTrait::COLLIDABLE);
    const int ball = fileBall(ObjectTrait::COLLIDABLE);
    RemovingListener listener;
    listener.manager = manager();
    listener.victim = ball;
    world->SetContactListener(&listener);
    step();
    EXPECT_TRUE(listener.removed);
    ASSERT_NE(manager()->getObject(ball), nullptr) << "its body can't go inside the step";
    world->SetContactListener(manager());
    manager()->update(GameDirector::kStep);
    EXPECT_EQ(manager()->getObject(ball), nullptr);
    EXPECT_EQ(world->GetBodyCount(), 1);
}

} // namespace
