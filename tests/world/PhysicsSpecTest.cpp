#include <gtest/gtest.h>

#include <cmath>

#include "ProbeKinds.h"
#include "WorldFixture.h"
#include "world/BroadPhaseWork.h"

namespace {

const cocos2d::Color4B grey(100, 100, 100, 255);

TEST(PhysicsSpec, DefaultsDescribeADynamicBodyWithNothingYet)
{
    PhysicsGameObject::Spec spec;
    EXPECT_EQ(spec.zOrder, 40);
    EXPECT_TRUE(spec.name.empty());
    EXPECT_TRUE(spec.enabled);
    EXPECT_EQ(spec.controllerSpec, nullptr);
    EXPECT_TRUE(spec.dynamic);
    EXPECT_FALSE(spec.debugOutline);
    EXPECT_TRUE(spec.fixtures.empty());
    EXPECT_TRUE(spec.texture.empty());
    EXPECT_EQ(spec.bounds, cocos2d::Rect());
    EXPECT_EQ(spec.getBoundingRadius(), 0.0f);
    EXPECT_EQ(spec.createSprite(), nullptr);

    PhysicsGameObject::Spec placed(cocos2d::Vec2(3, 4));
    EXPECT_EQ(placed.position, cocos2d::Vec2(3, 4));
    EXPECT_TRUE(placed.dynamic);
}

TEST(PhysicsSpec, BoundsGrowFromTheFirstPointThatIsNotTheOrigin)
{
    PhysicsGameObject::Spec polygon;
    polygon.addPolygonFixture({{0, 0}, {4, 0}, {4, 3}}, grey, FixtureParams());
    EXPECT_EQ(polygon.bounds, cocos2d::Rect(4, 0, 0, 3));

    PhysicsGameObject::Spec circle;
    circle.addCircleFixture(1.5f, grey, FixtureParams());
    EXPECT_EQ(circle.bounds, cocos2d::Rect(-1.5f, -1.5f, 3, 3));

    cocos2d::Rect grown(1, 1, 2, 2);
    expandRectToPoint(grown, cocos2d::Vec2(-1, 5));
    EXPECT_EQ(grown, cocos2d::Rect(-1, 1, 4, 4));
}

TEST(PhysicsSpec, ScaleAndBoundingRadius)
{
    PhysicsGameObject::Spec spec;
    spec.addCircleFixture(1.0f, grey, FixtureParams());
    spec.addPolygonFixture({{1, 1}, {-1, 1}, {0, -1}}, grey, FixtureParams());
    spec.setTexture("probe.webp", cocos2d::Size(2, 2), cocos2d::Vec2(0.5f, 0.5f));
    spec.scale(2, 3);
    EXPECT_EQ(spec.fixtures[0].radius, 2.0f);
    EXPECT_EQ(spec.fixtures[1].vertices[0], cocos2d::Vec2(2, 3));
    EXPECT_EQ(spec.contentSize, cocos2d::Size(4, 6));
    EXPECT_EQ(spec.anchorPoint, cocos2d::Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(spec.getBoundingRadius(), std::sqrt(13.0f));

    // An off-centre circle reaches as far as its far side, as its body
    // does; a shape Box2D can't take makes no fixture and reaches nowhere.
    PhysicsGameObject::Spec offCentre;
    offCentre.addCircleFixture(2.0f, cocos2d::Color4B(), FixtureParams(), cocos2d::Vec2(5, 0));
    EXPECT_EQ(offCentre.getBoundingRadius(), 7.0f);
    EXPECT_EQ(offCentre.bounds, cocos2d::Rect(3, -2, 4, 4));
    offCentre.addPolygonFixture({{0, 0}, {100, 0}}, cocos2d::Color4B(), FixtureParams());
    EXPECT_EQ(offCentre.getBoundingRadius(), 7.0f);
    BodyReach reach;
    ASSERT_TRUE(offCentre.bodyReach(reach));
    EXPECT_FLOAT_EQ(reach.box.getMaxX(), 7.0f);
}

TEST(PhysicsSpec, MovingTakesFixturesAndTextureAndCopiesTheRest)
{
    PhysicsGameObject::Spec source(cocos2d::Vec2(1, 2));
    source.name = "plate";
    source.zOrder = 7;
    source.angle = 0.5f;
    source.linearDamping = 0.25f;
    source.dynamic = false;
    source.addCircleFixture(1, grey, FixtureParams());
    source.setTexture("plate.webp", cocos2d::Size(3, 3), cocos2d::Vec2(0.5f, 0.5f));
    const cocos2d::Rect bounds = source.bounds;

    ProbeController::Spec controller;
    source.controllerSpec = &controller;
    PhysicsGameObject::Spec copy(source);
    EXPECT_EQ(copy.fixtures.size(), 1u);
    EXPECT_EQ(copy.controllerSpec, &controller) << "a copy shares the controller Spec";
    EXPECT_EQ(copy.texture, "plate.webp");

    PhysicsGameObject::Spec moved(std::move(source));
    EXPECT_EQ(moved.fixtures.size(), 1u);
    EXPECT_EQ(moved.texture, "plate.webp");
    EXPECT_TRUE(source.fixtures.empty());
    EXPECT_TRUE(source.texture.empty());
    EXPECT_EQ(source.position, cocos2d::Vec2(1, 2));
    EXPECT_EQ(source.name, "plate");
    EXPECT_EQ(source.zOrder, 7);
    EXPECT_EQ(source.angle, 0.5f);
    EXPECT_EQ(source.linearDamping, 0.25f);
    EXPECT_FALSE(source.dynamic);
    EXPECT_EQ(source.bounds, bounds);
    EXPECT_EQ(source.contentSize, cocos2d::Size(3, 3));
}

TEST(PhysicsSpec, PolygonsBox2DCantTakeAreRecognised)
{
    struct Case {
        const char* name;
        std::vector<cocos2d::Vec2> points;
        bool usable;
    };
    const Case cases[] = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, true},
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false},
        {"welded together", {{0, 0}, {0.001f, 0}, {0, 0.001f}}, false},
        {"not finite", {{0, 0}, {NAN, 0}, {0, 1}}, false},
        {"twelve points: the first eight count", {{1, 0}, {0.7f, 0.7f}, {0, 1}, {-0.7f, 0.7f}, {-1, 0}, {-0.7f, -0.7f},
                                                  {0, -1}, {0.7f, -0.7f}, {0.1f, 0}, {0.2f, 0}, {0.3f, 0}, {0.4f, 0}},
         true},
        {"first eight collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {0, 5}}, false},
        {"a corner too far out for its mass", {{-0.155f, -0.233f}, {-0.35f, 0.509f}, {-0.478f, -1e19f}}, false},
        {"a sliver", {{0, 0}, {1000, 0}, {1000, 0.001f}, {0, 0.001f}}, false},
        {"large, far from the origin", {{9e4f, 9e4f}, {9.5e4f, 9e4f}, {9e4f, 9.5e4f}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isUsablePolygon(c.points), c.usable);
        b2PolygonShape shape;
        EXPECT_EQ(makePolygonShape(c.points, shape), c.usable);
    }
}

using PhysicsObjectTest = WorldFixture;

TEST_F(PhysicsObjectTest, BodyFollowsTheSpec)
{
    ProbeObject::Spec spec = probeSpec(0, nullptr, cocos2d::Vec2(2, 3));
    spec.dynamic = false;
    spec.angle = 0.5f;
    FixtureParams params;
    params.categoryBits = 0x0010;
    params.maskBits = 0x00F0;
    params.isSensor = true;
    spec.addPolygonFixture({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, grey, params);
    spec.addPolygonFixture({{5, 0}, {6, 0}}, grey, params); // two points: no fixture
    spec.addPolygonFixture({{0, 0}, {1, 0}, {2, 0}}, grey, params); // no area: no fixture
    spec.addCircleFixture(0.0f, grey, params);                      // no radius: no fixture
    auto* object = static_cast<PhysicsGameObject*>(manager()->getObject(manager()->createObject<ProbeObject>(spec)));
    b2Body* body = object->getBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetType(), b2_staticBody);
    EXPECT_EQ(gameObjectOfBody(body), object);
    int fixtures = 0;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        ++fixtures;
        EXPECT_EQ(f->GetFilterData().categoryBits, 0x0010);
        EXPECT_TRUE(f->IsSensor());
    }
    EXPECT_EQ(fixtures, 1);
    // Only the fixtures the body gets count for its radius, as for its reach.
    EXPECT_FLOAT_EQ(object->getRadius(), std::sqrt(2.0f));
    EXPECT_EQ(object->getPosition(), cocos2d::Vec2(2, 3));
    EXPECT_FLOAT_EQ(object->getRotation(), -0.5f * 57.29578f);

    // A new mask reaches the body before the next physics step.
    object->setCollisionMask(0);
    EXPECT_EQ(body->GetFixtureList()->GetFilterData().maskBits, 0x00F0);
    manager()->update(GameDirector::kStep);
    EXPECT_EQ(body->GetFixtureList()->GetFilterData().maskBits, 0);
    EXPECT_EQ(body->GetFixtureList()->GetFilterData().categoryBits, 0x0010);

    // A static body stays where the last update put it.
    object->update(GameDirector::kStep);
    object->interpolate(0.5f);
    EXPECT_EQ(object->getPosition(), cocos2d::Vec2(2, 3));
}

// Counts the pairs of bodies the physics world asks about: each time a
// body's filter changes, the next step asks again about every body it
// overlaps, once for each change.
class PairCount : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override
    {
        ++asked;
        return b2ContactFilter::ShouldCollide(a, b);
    }
    int asked = 0;
};

// A static square block of half side `half` at the origin, of category
// 0x0010 and mask 0x00F0.
ProbeObject::Spec squareBlock(float half)
{
    FixtureParams params;
    params.categoryBits = 0x0010;
    params.maskBits = 0x00F0;
    ProbeObject::Spec spec = probeSpec(0, nullptr, cocos2d::Vec2(0, 0));
    spec.dynamic = false;
    spec.addPolygonFixture({{-half, -half}, {half, -half}, {half, half}, {-half, half}}, grey, params);
    return spec;
}

TEST_F(PhysicsObjectTest, AMaskAskedForManyTimesReachesThePhysicsWorldOnceAndNotAtAllWhenUnchanged)
{
    // A block and a body resting on it that it lets through.
    ProbeObject::Spec blockSpec = squareBlock(5.0f);
    auto* block =
        static_cast<PhysicsGameObject*>(manager()->getObject(manager()->createObject<ProbeObject>(blockSpec)));
    ProbeObject::Spec restingSpec = probeSpec(0, nullptr, cocos2d::Vec2(1, 1));
    FixtureParams resting;
    resting.categoryBits = 0x0001;
    restingSpec.addCircleFixture(1.0f, grey, resting);
    auto* body =
        static_cast<PhysicsGameObject*>(manager()->getObject(manager()->createObject<ProbeObject>(restingSpec)));
    body->getBody()->SetAwake(false);
    PairCount pairs;
    world->SetContactFilter(&pairs);
    step(2);

    struct Case {
        const char* name;
        std::vector<uint16_t> masks; // asked for in this order before one step
        uint16_t after;
        int asked; // pairs the step asks about
    };
    std::vector<uint16_t> backAndForth;
    for (int i = 0; i < 1000; ++i) {
        backAndForth.push_back(0);
        backAndForth.push_back(0x00F0);
    }
    std::vector<uint16_t> backAndForthThenOff = backAndForth;
    backAndForthThenOff.push_back(0);
    const Case cases[] = {
        {"nothing asked", {}, 0x00F0, 0},
        {"off and on again a thousand times", backAndForth, 0x00F0, 0},
        {"the mask it has", {0x00F0}, 0x00F0, 0},
        {"then off at last", backAndForthThenOff, 0, 1},
        {"on again", {0x00F0}, 0x00F0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint16_t mask : c.masks)
            block->setCollisionMask(mask);
        pairs.asked = 0;
        step();
        EXPECT_EQ(block->getBody()->GetFixtureList()->GetFilterData().maskBits, c.after);
        EXPECT_EQ(pairs.asked, c.asked);
    }
    world->SetContactFilter(nullptr);
}

TEST_F(PhysicsObjectTest, AMaskAskedForByAnObjectTheManagerDoesNotFileStillReachesItsBody)
{
    // An object made outside the manager (it never files it) asks for its
    // masks through the manager all the same: each reaches the body.
    auto* loose = new ProbeObject(director.get(), squareBlock(1.0f));
    ASSERT_EQ(manager()->getObject(static_cast<int>(loose->getId())), nullptr);
    b2Fixture* fixture = loose->getBody()->GetFixtureList();
    for (uint16_t mask : {uint16_t(0), uint16_t(0x00F0), uint16_t(0x000F)}) {
        loose->setCollisionMask(mask);
        step();
        EXPECT_EQ(fixture->GetFilterData().maskBits, mask);
    }
    // One that leaves the world before its mask came is let go.
    loose->setCollisionMask(0);
    loose->retain();
    loose->onRemovedFromWorld();
    step();
    EXPECT_EQ(loose->getReferenceCount(), 2u);
    loose->release();
    loose->release();
}

// Counts the contacts a physics step starts: the pairs its filter lets
// touch, each of which the world makes a contact of.
class StartedContacts : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override
    {
        const bool touch = b2ContactFilter::ShouldCollide(a, b);
        started += touch ? 1 : 0;
        return touch;
    }
    size_t started = 0;
};

class StepBoundsTest : public WorldFixture {
protected:
    // `count` open blocks heaped up at the centre, sensors (nothing in
    // them is pushed out), and `bodies` small bodies inside them that touch
    // blocks only.
    void heap(int count, int bodies)
    {
        FixtureParams block;
        block.categoryBits = 0x0200;
        block.maskBits = 0;
        block.isSensor = true;
        for (int i = 0; i < count; ++i) {
            ProbeObject::Spec spec = probeSpec(0);
            spec.dynamic = false;
            spec.addPolygonFixture({{-20, -20}, {20, -20}, {20, 20}, {-20, 20}}, grey, block);
            blocks.push_back(
                static_cast<PhysicsGameObject*>(manager()->getObject(manager()->createObject<ProbeObject>(spec))));
        }
        for (int i = 0; i < bodies; ++i)
            this->bodies.push_back(body(cocos2d::Vec2(-15.0f + 3.0f * (i % 10), -6.0f + 6.0f * (i / 10))));
        world->SetContactFilter(&started);
    }

    PhysicsGameObject* body(cocos2d::Vec2 at)
    {
        FixtureParams params;
        params.categoryBits = 0x0010;
        params.maskBits = 0x0200;
        ProbeObject::Spec spec = probeSpec(0, nullptr, at);
        spec.addCircleFixture(0.5f, grey, params);
        return static_cast<PhysicsGameObject*>(manager()->getObject(manager()->createObject<ProbeObject>(spec)));
    }

    void TearDown() override
    {
        world->SetContactFilter(nullptr);
        WorldFixture::TearDown();
    }

    // One step; the contacts it started.
    size_t stepCounted()
    {
        started.started = 0;
        step();
        return started.started;
    }

    std::vector<PhysicsGameObject*> blocks;
    std::vector<PhysicsGameObject*> bodies;
    StartedContacts started;
};

TEST_F(StepBoundsTest, ContactsChangesBringComeInNoFasterThanAStepTakesThem)
{
    // Twenty open blocks over thirty bodies, all shut at once: 600 new
    // contacts, where a step takes 50 and the world holds 400.
    // The script asks for the blocks; the world's bound holds its changes.
    manager()->setStepBounds({50, 400});
    bool scriptAsks = false;
    manager()->setContactCharge({[&scriptAsks] { return scriptAsks; }, nullptr, nullptr});
    heap(20, 30);
    EXPECT_EQ(stepCounted(), 0u);
    scriptAsks = true;
    for (PhysicsGameObject* block : blocks)
        block->setCollisionMask(0xFFFF);
    scriptAsks = false;
    size_t letIn = 0;
    for (int i = 0; i < 20; ++i) {
        const size_t count = stepCounted();
        // A block a step (a second does not fit), counted as the step makes them.
        EXPECT_EQ(count, i < 13 ? 30u : 0u) << "step " << i;
        EXPECT_EQ(manager()->getNewContactsLetIn(), count);
        EXPECT_LE(world->GetContactCount(), 400);
        letIn += count;
    }
    // Thirteen blocks shut; the rest wait for as long as the world is full.
    EXPECT_EQ(letIn, 390u);
    EXPECT_EQ(manager()->getWaitingChanges(), 7u);

    // A body the game makes over the full heap comes in all the same (a
    // spawn or the player's return must not wait for the world to empty),
    // within the step's own bound; one the script makes waits out of the world.
    PhysicsGameObject* late = body(cocos2d::Vec2(10, 10));
    EXPECT_TRUE(late->getBody()->IsEnabled());
    EXPECT_EQ(stepCounted(), 13u);
    scriptAsks = true;
    PhysicsGameObject* asked = body(cocos2d::Vec2(10, 10));
    scriptAsks = false;
    EXPECT_FALSE(asked->getBody()->IsEnabled());
    EXPECT_EQ(stepCounted(), 0u);
    EXPECT_EQ(manager()->getWaitingChanges(), 8u);

    // Opened again, the blocks that waited ask for nothing, and the body comes in.
    for (PhysicsGameObject* block : blocks)
        block->setCollisionMask(0);
    EXPECT_EQ(stepCounted(), 0u);
    EXPECT_EQ(manager()->getWaitingChanges(), 0u);
    EXPECT_TRUE(asked->getBody()->IsEnabled());
    EXPECT_EQ(world->GetContactCount(), 0);
    manager()->setContactCharge({});
}

TEST_F(StepBoundsTest, AScriptsChangeLargerThanAnyStepTakesIsRefusedAndHoldsUpNothing)
{
    // One block shut over thirty bodies starts thirty contacts and meets
    // 31 pairs: where a step takes ten contacts, the world holds twenty or
    // a step takes twenty pairs, it can never come in. Asked for by the
    // script, it is refused (its filter stays), and a change behind it
    // comes in. Asked for by the game, it comes into a step of its own.
    heap(2, 30);
    bool scriptAsks = false;
    manager()->setContactCharge({[&scriptAsks] { return scriptAsks; }, nullptr, nullptr});
    const GameObjectManager::StepBounds rows[] = {{10, 1000, 400000, 12000}, {40, 20, 400000, 12000},
                                                  {40, 1000, 20, 12000}};
    for (const GameObjectManager::StepBounds& bounds : rows) {
        SCOPED_TRACE(testing::Message() << bounds.newContactsPerStep << " " << bounds.contacts << " "
                                        << bounds.pairWorkPerStep);
        manager()->setStepBounds(bounds);
        const size_t refused = manager()->getRefusedChanges();
        scriptAsks = true;
        blocks[0]->setCollisionMask(0xFFFF);
        blocks[1]->setCollisionMask(0x0001); // starts no contact
        scriptAsks = false;
        EXPECT_EQ(stepCounted(), 0u);
        EXPECT_EQ(manager()->getRefusedChanges(), refused + 1);
        EXPECT_EQ(manager()->getWaitingChanges(), 0u);
        EXPECT_EQ(blocks[0]->getBody()->GetFixtureList()->GetFilterData().maskBits, 0);
        EXPECT_EQ(blocks[1]->getBody()->GetFixtureList()->GetFilterData().maskBits, 0x0001);

        // The game's own: alone in its step, the other one after it.
        blocks[0]->setCollisionMask(0xFFFF);
        blocks[1]->setCollisionMask(0xFFFF);
        EXPECT_EQ(stepCounted(), 30u);
        EXPECT_EQ(manager()->getRefusedChanges(), refused + 1);
        EXPECT_EQ(manager()->getWaitingChanges(), 1u);
        EXPECT_EQ(stepCounted(), 30u);
        EXPECT_EQ(manager()->getWaitingChanges(), 0u);
        blocks[0]->setCollisionMask(0);
        blocks[1]->setCollisionMask(0x0001); // as the script left it
        step(2);
        EXPECT_EQ(world->GetContactCount(), 0);
    }
    manager()->setContactCharge({});
}

// Open statics tiled over a filled wall (one static body of many small
// squares, made after them, so their pairs walk its contact list) that
// holds contacts with sensor bodies lying in it.
class SwitchedStaticsTest : public StepBoundsTest {
protected:
    void SetUp() override
    {
        StepBoundsTest::SetUp();
        FixtureParams open;
        open.categoryBits = 0x0200;
        open.maskBits = 0;
        for (int i = 0; i < 40; ++i) {
            ProbeObject::Spec spec = probeSpec(0, nullptr, cocos2d::Vec2(-8.0f + 4.0f * (i % 5), -8.0f + 4.0f * (i / 5 % 5)));
            spec.dynamic = false;
            spec.addPolygonFixture({{-3, -3}, {3, -3}, {3, 3}, {-3, 3}}, grey, open);
            statics.push_back(
                static_cast<PhysicsGameObject*>(manager()->getObject(manager()->createObject<ProbeObject>(spec))));
        }
        FixtureParams square;
        square.categoryBits = 0x0400;
        ProbeObject::Spec wall = probeSpec(0);
        wall.dynamic = false;
        for (int x = -10; x < 10; ++x) {
            for (int y = -10; y < 10; ++y) {
                const float fx = static_cast<float>(x), fy = static_cast<float>(y);
                wall.addPolygonFixture({{fx, fy}, {fx + 1, fy}, {fx + 1, fy + 1}, {fx, fy + 1}}, grey, square);
            }
        }
        manager()->createObject<ProbeObject>(wall);
        FixtureParams sensor;
        sensor.isSensor = true;
        sensor.categoryBits = 0x0010;
        sensor.maskBits = 0x0400;
        for (int i = 0; i < 100; ++i) {
            ProbeObject::Spec spec = probeSpec(0, nullptr, cocos2d::Vec2(-9.0f + 2.0f * (i % 10), -9.0f + 2.0f * (i / 10)));
            spec.addCircleFixture(1.2f, grey, sensor);
            manager()->createObject<ProbeObject>(spec);
        }
        step(2);
    }

    std::vector<PhysicsGameObject*> statics;
};

TEST_F(SwitchedStaticsTest, StaticsSwitchedOverAWallHoldingContactsStayWithinTheStepsBound)
{
    ASSERT_GT(world->GetContactCount(), 900);
    const size_t bound = 120000;
    manager()->setStepBounds({4000, 12000, bound});
    // Each static meets forty to sixty squares of the wall and walks its
    // list for each: far more than the contacts it starts (none). A step
    // takes one or two.
    ContactListLengths lists;
    const uint16_t on = 0xFFFF;
    const PhysicsWork one = countBroadPhaseWork(world.get(), statics[0]->getBody(), &on, lists);
    EXPECT_EQ(one.contacts, 0u);
    EXPECT_GT(one.pairs, 30u * static_cast<size_t>(world->GetContactCount()));
    ASSERT_LT(one.pairs, bound);

    struct Row {
        const char* name;
        bool everyFrame;
    };
    for (const Row row : {Row{"switched once", false}, Row{"switched every frame", true}}) {
        SCOPED_TRACE(row.name);
        bool shut = false;
        for (int frame = 0; frame < 30; ++frame) {
            if (frame == 0 || row.everyFrame) {
                shut = !shut;
                for (PhysicsGameObject* block : statics)
                    block->setCollisionMask(shut ? 0xFFFF : 0);
            }
            step();
            EXPECT_LE(manager()->getPairWorkLetIn(), bound) << "frame " << frame;
            // A switch comes in every step: the one in front never waits behind them.
            if (frame < 10) {
                EXPECT_GT(manager()->getPairWorkLetIn(), 0u) << "frame " << frame;
            }
        }
        // Once asked for no more, every switch has come in.
        for (int frame = 0; frame < 60 && manager()->getWaitingChanges() > 0; ++frame)
            step();
        EXPECT_EQ(manager()->getWaitingChanges(), 0u);
        EXPECT_EQ(manager()->getRefusedChanges(), 0u);
        for (PhysicsGameObject* block : statics)
            EXPECT_EQ(block->getBody()->GetFixtureList()->GetFilterData().maskBits, shut ? 0xFFFF : 0);
        for (PhysicsGameObject* block : statics)
            block->setCollisionMask(0);
        step(60);
    }
}

TEST_F(SwitchedStaticsTest, CatchUpStepsStopAtTheFramesCountedWork)
{
    // The wall holds some thousand contacts, and its list makes each one
    // the motion meets dear; a frame of 0.1 s asks for six steps, the
    // frame's work takes two.
    const size_t held = static_cast<size_t>(world->GetContactCount());
    const size_t work = manager()->countStepWork();
    EXPECT_GT(work, held + held * held / 32);
    manager()->setStepBounds({4000, 12000, 400000, 2 * work + work / 2});
    for (int frame = 0; frame < 5; ++frame) {
        director->update(0.1f);
        EXPECT_EQ(director->getFrameSteps(), 2) << "frame " << frame;
        EXPECT_FLOAT_EQ(director->getFrameSimulatedTime(), 2 * GameDirector::kStep);
        EXPECT_LT(director->getAccumulator(), 0.0f);
        EXPECT_GE(director->getAccumulator(), -GameDirector::kStep);
    }
    // With the bound out of the way, the frame takes all six.
    manager()->setStepBounds({4000, 12000, 400000, 100 * work});
    director->update(0.1f);
    EXPECT_EQ(director->getFrameSteps(), 6);
}

TEST_F(PhysicsObjectTest, InterpolationBlendsBetweenTheLastTwoStates)
{
    ProbeObject::Spec spec = probeSpec(0);
    giveCircle(spec, 1.0f);
    auto* object = static_cast<PhysicsGameObject*>(manager()->getObject(manager()->createObject<ProbeObject>(spec)));
    object->getBody()->SetLinearVelocity(b2Vec2(60, -30));
    object->getBody()->SetAngularVelocity(6);
    step(); // the node now shows the state before this step
    const cocos2d::Vec2 before = object->getPreviousPosition();
    const float rotationBefore = object->getPreviousRotation();
    const b2Vec2 after = object->getBody()->GetPosition();
    const float rotationAfter = -object->getBody()->GetAngle() * 57.29578f;
    ASSERT_NE(before, cocos2d::Vec2(after.x, after.y));

    object->interpolate(1.0f);
    EXPECT_EQ(object->getPosition(), before);
    EXPECT_EQ(object->getRotation(), rotationBefore);
    object->interpolate(0.0f);
    EXPECT_EQ(object->getPosition(), cocos2d::Vec2(after.x, after.y));
    EXPECT_FLOAT_EQ(object->getRotation(), rotationAfter);
    object->interpolate(0.25f);
    EXPECT_FLOAT_EQ(object->getPositionX(), before.x * 0.25f + after.x * 0.75f);
}

TEST_F(PhysicsObjectTest, LeavingTheWorldDestroysTheBody)
{
    ProbeObject::Spec spec = probeSpec(0);
    giveCircle(spec, 1.0f);
    const int id = manager()->createObject<ProbeObject>(spec);
    auto* object = static_cast<PhysicsGameObject*>(manager()->getObject(id));
    object->retain();
    EXPECT_EQ(world->GetBodyCount(), 1);
    manager()->removeObject(id);
    EXPECT_EQ(world->GetBodyCount(), 0);
    EXPECT_EQ(object->getBody(), nullptr);
    EXPECT_EQ(object->getUserObject(), nullptr);
    EXPECT_EQ(object->getReferenceCount(), 1u) << "only the test holds it now";
    object->update(GameDirector::kStep);
    EXPECT_FLOAT_EQ(object->getRadius(), 1.0f);
    object->release();
}

TEST_F(PhysicsObjectTest, ABodyLeadsToTheGameObjectItsNodeHoldsAndToNothingElse)
{
    ProbeObject::Spec spec = probeSpec(0);
    giveCircle(spec, 1.0f);
    GameObject* owner = manager()->getObject(manager()->createObject<ProbeObject>(spec));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* link = world->CreateBody(&def);
    EXPECT_EQ(gameObjectOfBody(link), nullptr) << "no user data";
    cocos2d::Node* chain = cocos2d::Node::create();
    link->GetUserData().pointer = reinterpret_cast<uintptr_t>(chain);
    EXPECT_EQ(gameObjectOfBody(link), nullptr) << "a node without a user object";

    // The node's user object changes hands: each answer follows it, however
    // often the same kinds come round again.
    cocos2d::Node* plainNode = cocos2d::Node::create();
    GameWorldLayer* otherKind = GameWorldLayer::create();
    for (int round = 0; round < 3; ++round) {
        chain->setUserObject(owner);
        EXPECT_EQ(gameObjectOfBody(link), owner);
        chain->setUserObject(plainNode);
        EXPECT_EQ(gameObjectOfBody(link), nullptr);
        chain->setUserObject(otherKind);
        EXPECT_EQ(gameObjectOfBody(link), nullptr);
        EXPECT_EQ(gameObjectOfBody(owner->getBody()), owner);
    }
    chain->setUserObject(nullptr);
    link->GetUserData().pointer = 0;
}

TEST_F(PhysicsObjectTest, ASpecWithoutFixturesMakesNoBody)
{
    const int id = manager()->createObject<ProbeObject>(probeSpec(0, nullptr, cocos2d::Vec2(5, 6)));
    GameObject* object = manager()->getObject(id);
    EXPECT_EQ(object->getBody(), nullptr);
    EXPECT_EQ(object->getPosition(), cocos2d::Vec2(5, 6));
    EXPECT_EQ(object->getUserObject(), nullptr);
}

} // namespace
