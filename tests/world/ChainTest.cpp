// Tentacle chains: the builder's path, angles, link tapering and joints on
// a real b2World, and the built chain's link removal, clean-up and the glue
// nodes that make the link sprites follow their bodies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <box2d/box2d.h>

#include "Node.h"
#include "Sprite.h"
#include "world/Chain.h"
#include "world/ChainBuilder.h"
#include "world/PhysicsGlueNode.h"

using cocos2d::Vec2;

namespace {

constexpr float kPi = 3.14159265f;

// The tests build chains inside an autorelease pool of their own, so a chain lives until the pool
// is cleared or popped unless a test retains it.
class ChainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cocos2d::AutoreleasePool::push();
        configure(builder);
    }
    // The world is a member and is destroyed only after TearDown, so it is still there when the
    // pool releases the chains.
    void TearDown() override
    {
        // Chains go (and destroy their bodies) before the world does.
        cocos2d::AutoreleasePool::pop();
    }

    // A builder set up the way a microbe sets up its tentacles.
    static void configure(ChainBuilder& builder)
    {
        // These are the values of the first link; radius and density shrink from there along the
        // chain.
        FixtureParams params;
        params.density = 2.0f;
        params.friction = 0.1f;
        params.restitution = 0.2f;
        params.categoryBits = 0x0002;
        params.maskBits = 0x00F0;
        // The tests below expect radii of 0.5, 0.25, 0.125 and so on from this call, and densities
        // of 2, 1.6 and 1.28: one factor halves the size and the other takes the density down by a
        // fifth per link.
        builder.setLinkBodies(params, 1.0f, 0.5f, 0.8f);
        builder.setLinkSprite("no_such_tentacle.webp", cocos2d::Size(0.5f, 1.5f), 2.0f, Vec2(0.5f, 0.25f), 220,
                              0.9f, 0.85f);
        // The callback holds a reference to the builder it is stored in, so it must not outlive
        // that builder. It runs during build(), which is why a test can still change the joint
        // settings after SetUp.
        builder.jointCallback = [&builder](int i, int n, b2Body* a, b2Body* b) {
            return builder.createRevoluteJoint(i, n, a, b);
        };
    }
    // A new b2BodyDef is static by default, so no type is set. The body has no fixture and serves
    // as an anchor or a bystander.
    b2Body* staticBody(float x, float y)
    {
        b2BodyDef def;
        def.position.Set(x, y);
        return world.CreateBody(&def);
    }
    // Box2D lists the newest joint first, so callers tell joints apart by their bodies and not by
    // index. The pointers go stale once a joint is destroyed.
    std::vector<b2Joint*> joints()
    {
        std::vector<b2Joint*> all;
        for (b2Joint* j = world.GetJointList(); j; j = j->GetNext())
            all.push_back(j);
        return all;
    }

    // Declared before the builder, which takes its address, and therefore destroyed after it.
    b2World world{b2Vec2(0, 0)};
    ChainBuilder builder{&world};
};

TEST_F(ChainTest, PathPointsAndAngles)
{

    // Four links need five points, here one unit apart.
    builder.setPath(Vec2(0, 0), Vec2(0, -4), 4);
    EXPECT_EQ(builder.getPoints(), (std::vector<Vec2>{Vec2(0, 0), Vec2(0, -1), Vec2(0, -2), Vec2(0, -3), Vec2(0, -4)}));
    // Hanging straight down: no turn but for the formula's tiny bias.
    for (float angle : builder.getAngles())
        EXPECT_NEAR(angle, 0.0f, 1e-6f);

    // Angles count counter-clockwise from straight down: right is pi/2, up is pi and left is
    // -pi/2.
    builder.setPath(Vec2(0, 0), Vec2(4, 0), 2);
    ASSERT_EQ(builder.getAngles().size(), 3u);
    for (float angle : builder.getAngles())
        EXPECT_FLOAT_EQ(angle, kPi / 2);

    // A bent path: each point turns toward the next, the last repeats.
    builder.setPoints({Vec2(0, 0), Vec2(0, 1), Vec2(-1, 1)});
    // The first step goes up, giving pi, and the second goes left, giving -pi/2. The last point
    // has no next one to turn toward.
    EXPECT_FLOAT_EQ(builder.getAngles()[0], kPi);
    EXPECT_FLOAT_EQ(builder.getAngles()[1], -kPi / 2);
    EXPECT_FLOAT_EQ(builder.getAngles()[2], -kPi / 2);

    // The end is exact, whatever the rounding of the steps.
    builder.setPath(Vec2(0.1f, 0.2f), Vec2(0.7f, -3.3f), 3);
    // Compared exactly on purpose: adding up three rounded steps could miss the end by a few bits.
    EXPECT_EQ(builder.getPoints().back(), Vec2(0.7f, -3.3f));

    // A path of no length puts every point on the start.
    builder.setPath(Vec2(2, 2), Vec2(2, 2), 3);
    EXPECT_EQ(builder.getPoints(), (std::vector<Vec2>(4, Vec2(2, 2))));

    // With zero links only the end point is left, and its angle is 0 as there is no direction to
    // take. build() refuses such a path.
    builder.setPath(Vec2(0, 0), Vec2(5, 5), 0);
    EXPECT_EQ(builder.getPoints(), (std::vector<Vec2>{Vec2(5, 5)}));
    EXPECT_EQ(builder.getAngles(), (std::vector<float>{0.0f}));
}

TEST_F(ChainTest, BuildIsRefusedWithoutTwoPointsOrItsCallbacks)
{
    builder.setPath(Vec2(0, 0), Vec2(0, -4), 0);
    EXPECT_EQ(builder.build(), nullptr);

    builder.setPath(Vec2(0, 0), Vec2(0, -4), 4);
    ChainBuilder::JointCallback joint = builder.jointCallback;
    builder.jointCallback = nullptr;
    EXPECT_EQ(builder.build(), nullptr);
    // Put back before the node callback is cleared, so that the next refusal can only come from
    // the missing node callback.
    builder.jointCallback = joint;
    builder.nodeCallback = nullptr;
    EXPECT_EQ(builder.build(), nullptr);

    // This builder has a valid path but was never configured, so its joint callback is still
    // unset.
    ChainBuilder bare(&world);
    bare.setPath(Vec2(0, 0), Vec2(0, -4), 4);
    EXPECT_EQ(bare.build(), nullptr);
    // Refusal comes before any body is made, so a failed build leaves nothing behind in the world.
    EXPECT_EQ(world.GetBodyCount(), 0);
}

TEST_F(ChainTest, LinksTaperAndFollowThePath)
{
    builder.setPath(Vec2(0, 0), Vec2(0, -4), 4);
    Chain* chain = builder.build();
    ASSERT_NE(chain, nullptr);

    const std::deque<b2Body*> bodies = chain->getBodies();
    ASSERT_EQ(bodies.size(), 5u);
    // One node fewer than bodies: a sprite stretches from its link to the next, and the last link
    // has no next.
    ASSERT_EQ(chain->getNodes().size(), 4u);
    EXPECT_EQ(joints().size(), 4u); // no pin set

    const float radii[] = {0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f};
    const float densities[] = {2.0f, 1.6f, 1.28f};
    for (size_t i = 0; i < bodies.size(); ++i) {
        b2Body* body = bodies[i];
        EXPECT_EQ(body->GetType(), b2_dynamicBody);
        EXPECT_EQ(body->GetPosition(), b2Vec2(0, -static_cast<float>(i)));
        b2Fixture* fixture = body->GetFixtureList();
        ASSERT_NE(fixture, nullptr);
        EXPECT_EQ(fixture->GetNext(), nullptr);
        ASSERT_EQ(fixture->GetType(), b2Shape::e_circle);
        EXPECT_FLOAT_EQ(fixture->GetShape()->m_radius, radii[i]);
        EXPECT_EQ(static_cast<b2CircleShape*>(fixture->GetShape())->m_p, b2Vec2(0, 0));
        // Only the first three densities are listed, and a later index would read past the array.
        if (i < 3) {
            EXPECT_FLOAT_EQ(fixture->GetDensity(), densities[i]);
        }
        EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.1f);
        EXPECT_FLOAT_EQ(fixture->GetRestitution(), 0.2f);
        EXPECT_EQ(fixture->GetFilterData().categoryBits, 0x0002);
        EXPECT_EQ(fixture->GetFilterData().maskBits, 0x00F0);
        EXPECT_EQ(fixture->GetFilterData().groupIndex, 0);
    }

    // Node i follows body i with a sprite tapered in width and opacity and
    // stretched to reach the next link.
    const int opacities[] = {220, 187, 158, 135};
    for (size_t i = 0; i < 4; ++i) {
        auto* glue = dynamic_cast<PhysicsGlueNode*>(chain->getNodes()[i]);
        ASSERT_NE(glue, nullptr);
        EXPECT_EQ(glue->getBody(), bodies[i]);
        EXPECT_EQ(glue->getParent(), chain);
        cocos2d::Node* sprite = glue->getTarget();
        ASSERT_NE(sprite, nullptr);
        // The glue node is a child of the chain and the sprite a child of the glue node, so
        // removing a glue node takes its sprite along.
        EXPECT_EQ(sprite->getParent(), glue);
        EXPECT_EQ(sprite->getOpacity(), opacities[i]) << i;
        // The first width is 0.5 * 2 = 1, and each later link has 0.9 of the one before.
        EXPECT_NEAR(sprite->getContentSize().width, 0.5f * 2.0f * std::pow(0.9f, float(i)), 1e-5f);
        // The height does not taper. It is the link spacing times 2 minus the anchor's y, times
        // the 1.5 of the sprite size: 1 * 1.75 * 1.5 = 2.625.
        EXPECT_FLOAT_EQ(sprite->getContentSize().height, 1.0f * (2.0f - 0.25f) * 1.5f);
        EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.25f));
    }
}

TEST_F(ChainTest, RevoluteLinksAndAMotorisedPin)
{
    b2Body* anchor = staticBody(0, 1);
    builder.linkJointSettings.enableLimit = true;
    builder.linkJointSettings.lowerAngle = -0.3f;
    builder.linkJointSettings.upperAngle = 0.4f;
    builder.linkJointSettings.enableMotor = true;
    builder.linkJointSettings.motorSpeed = 2.0f;
    builder.linkJointSettings.maxMotorTorque = 5.0f;
    builder.linkJointSettings.collideConnected = true;
    RevoluteSettings limits;
    limits.lowerAngle = -1.0f;
    limits.upperAngle = 1.0f;
    limits.collideConnected = true; // the pin never collides
    // The pin's point is in world coordinates: the anchor body sits at y = 1, yet the joint is
    // expected at y = 0.5.
    builder.setJoints(anchor, Vec2(0, 0.5f), limits);
    builder.setPath(Vec2(0, 0), Vec2(0, -4), 4);
    Chain* chain = builder.build();
    ASSERT_NE(chain, nullptr);
    const std::deque<b2Body*> bodies = chain->getBodies();

    EXPECT_EQ(joints().size(), 5u);
    // Counted so that the test cannot pass with one of the two branches below never run.
    int links = 0, pins = 0;
    for (b2Joint* joint : joints()) {
        ASSERT_EQ(joint->GetType(), e_revoluteJoint);
        auto* revolute = static_cast<b2RevoluteJoint*>(joint);
        // The motor values hold for the pin as well, although the settings given to setJoints
        // leave them alone: the pin takes its motor from linkJointSettings and only its limits
        // from its own.
        EXPECT_TRUE(revolute->IsMotorEnabled());
        EXPECT_FLOAT_EQ(revolute->GetMotorSpeed(), 2.0f);
        EXPECT_FLOAT_EQ(revolute->GetMaxMotorTorque(), 5.0f);
        EXPECT_TRUE(revolute->IsLimitEnabled());
        // The anchor is body A of the pin and of no other joint, which tells the pin from the
        // links.
        if (joint->GetBodyA() == anchor) {
            ++pins;
            EXPECT_EQ(joint->GetBodyB(), bodies[0]);
            EXPECT_FALSE(joint->GetCollideConnected());
            EXPECT_FLOAT_EQ(revolute->GetLowerLimit(), -1.0f);
            EXPECT_FLOAT_EQ(revolute->GetUpperLimit(), 1.0f);
            EXPECT_NEAR(joint->GetAnchorA().y, 0.5f, 1e-6f);
        } else {
            ++links;
            EXPECT_TRUE(joint->GetCollideConnected());
            EXPECT_FLOAT_EQ(revolute->GetLowerLimit(), -0.3f);
            EXPECT_FLOAT_EQ(revolute->GetUpperLimit(), 0.4f);
            // At the later link's centre.
            const b2Vec2 centre = joint->GetBodyB()->GetWorldCenter();
            EXPECT_NEAR(joint->GetAnchorA().x, centre.x, 1e-6f);
            EXPECT_NEAR(joint->GetAnchorA().y, centre.y, 1e-6f);
        }
    }
    EXPECT_EQ(links, 4);
    EXPECT_EQ(pins, 1);
}

TEST_F(ChainTest, WeldLinksTurnFrequencyIntoStiffness)
{
    builder.jointCallback = [this](int i, int n, b2Body* a, b2Body* b) {
        return builder.createWeldJoint(i, n, a, b);
    };
    // Read when the callback runs during build(), so they must be set before it.
    builder.weldSettings.frequencyHz = 4.0f;
    builder.weldSettings.dampingRatio = 0.5f;
    builder.setPath(Vec2(0, 0), Vec2(3, 0), 3);
    ASSERT_NE(builder.build(), nullptr);

    ASSERT_EQ(joints().size(), 3u);
    for (b2Joint* joint : joints()) {
        ASSERT_EQ(joint->GetType(), e_weldJoint);
        auto* weld = static_cast<b2WeldJoint*>(joint);
        float stiffness = 0, damping = 0;
        // Stiffness is the pair's combined inertia times (2 * pi * 4)^2, about 632, and so differs
        // from joint to joint as the links taper. It has to be computed for the joint's own two
        // bodies.
        b2AngularStiffness(stiffness, damping, 4.0f, 0.5f, joint->GetBodyA(), joint->GetBodyB());
        EXPECT_GT(weld->GetStiffness(), 0.0f);
        EXPECT_FLOAT_EQ(weld->GetStiffness(), stiffness);
        EXPECT_FLOAT_EQ(weld->GetDamping(), damping);
    }

    // 0 Hz is a rigid weld.
    builder.weldSettings.frequencyHz = 0.0f;
    builder.setPath(Vec2(0, 5), Vec2(3, 5), 1);
    ASSERT_NE(builder.build(), nullptr);
    // The head of the list is the newest joint. The second chain has a single link and so a single
    // joint, which makes this one its weld and not one of the first chain's three.
    auto* rigid = static_cast<b2WeldJoint*>(world.GetJointList());
    EXPECT_EQ(rigid->GetStiffness(), 0.0f);
}

TEST_F(ChainTest, APinnedRigidChainSwingsDownInOnePiece)
{
    world.SetGravity(b2Vec2(0, -10));
    b2Body* anchor = staticBody(0, 0);
    // Rigid welds: the chain swings down as one rod.
    builder.jointCallback = [this](int i, int n, b2Body* a, b2Body* b) {
        return builder.createWeldJoint(i, n, a, b);
    };
    RevoluteSettings swing; // the pin always has limits: give it room
    swing.lowerAngle = -kPi;
    swing.upperAngle = kPi;
    builder.setJoints(anchor, Vec2(0, 0), swing);
    builder.setPath(Vec2(0, 0), Vec2(3, 0), 3); // laid out sideways
    Chain* chain = builder.build();
    ASSERT_NE(chain, nullptr);
    const std::deque<b2Body*> bodies = chain->getBodies();
    // The rod swings through the lowest point and up again, so its height after the last step says
    // little; the minimum over all steps is what counts.
    float lowest = 0.0f;
    for (int i = 0; i < 300; ++i) {
        world.Step(1.0f / 60.0f, 8, 5);
        lowest = std::min(lowest, bodies.back()->GetPosition().y);
    }
    // It swung down below the pin and stayed linked.
    EXPECT_LT(lowest, -2.9f);
    EXPECT_NEAR(bodies[0]->GetPosition().Length(), 0.0f, 0.05f);
    for (size_t i = 0; i + 1 < bodies.size(); ++i)
        EXPECT_NEAR((bodies[i + 1]->GetPosition() - bodies[i]->GetPosition()).Length(), 1.0f, 0.05f);
}

TEST_F(ChainTest, RemoveLastLinkKeepsTheFirstBody)
{
    builder.setPath(Vec2(0, 0), Vec2(0, -2), 2);
    Chain* chain = builder.build();
    ASSERT_NE(chain, nullptr);
    // Once the pool is cleared, this is the only reference left, so the release() below destroys
    // the chain at that very point and the body count can be checked after it.
    chain->retain();
    cocos2d::AutoreleasePool::getCurrentPool()->clear();
    ASSERT_EQ(world.GetBodyCount(), 3);

    struct Expected {
        size_t bodies, nodes;
        int joints;
    };
    // The chain starts with 3 bodies, 2 nodes and 2 joints. Each removal takes one of each until a
    // single body is left; the two repeated rows show that further calls change nothing.
    const Expected after[] = {{2, 1, 1}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    const b2Body* first = chain->getBodies().front();
    for (const Expected& e : after) {
        chain->removeLastLink();
        EXPECT_EQ(chain->getBodies().size(), e.bodies);
        EXPECT_EQ(chain->getNodes().size(), e.nodes);
        EXPECT_EQ(chain->getChildrenCount(), e.nodes);
        EXPECT_EQ(world.GetBodyCount(), static_cast<int>(e.bodies));
        // Box2D destroys a body's joints together with the body, so joint pointers kept from
        // before a removal must not be used.
        EXPECT_EQ(world.GetJointCount(), e.joints);
    }
    EXPECT_EQ(chain->getBodies().front(), first);
    chain->release();
    EXPECT_EQ(world.GetBodyCount(), 0); // the last body goes with the chain
}

TEST_F(ChainTest, CleanupDestroysEverythingOnce)
{
    builder.setPath(Vec2(0, 0), Vec2(0, -3), 3);
    Chain* chain = builder.build();
    ASSERT_NE(chain, nullptr);
    chain->retain();
    cocos2d::AutoreleasePool::getCurrentPool()->clear();
    // Does not belong to the chain, so it must outlive both the clean-up and the release.
    b2Body* other = staticBody(5, 5);

    chain->cleanup();
    EXPECT_TRUE(chain->getBodies().empty());
    EXPECT_TRUE(chain->getNodes().empty());
    EXPECT_EQ(chain->getChildrenCount(), 0u);
    EXPECT_EQ(world.GetBodyList(), other);
    EXPECT_EQ(world.GetBodyCount(), 1);
    // After the clean-up the chain may still be called: with no nodes or bodies left, each of
    // these calls must do nothing.
    chain->update(1.0f / 60.0f);
    chain->interpolate(0.5f);
    chain->removeLastLink();
    chain->release();
    // The chain is destroyed after it was already cleaned up. The count stays at 1, so its bodies
    // were not destroyed a second time.
    EXPECT_EQ(world.GetBodyCount(), 1);
}

TEST_F(ChainTest, GlueNodesFollowAndBlendTowardTheirBodies)
{
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(1, 2);
    def.angle = 0.5f;
    b2Body* body = world.CreateBody(&def);
    cocos2d::Node* sprite = cocos2d::Node::create();
    PhysicsGlueNode* glue = PhysicsGlueNode::create(body, sprite);

    glue->update(1.0f / 60.0f);
    EXPECT_EQ(sprite->getPosition(), Vec2(1, 2));
    // Box2D angles are radians counter-clockwise and node rotation is degrees clockwise, so 0.5
    // becomes about -28.65.
    EXPECT_FLOAT_EQ(sprite->getRotation(), -0.5f * 57.29578f);
    EXPECT_EQ(glue->getPosition(), Vec2(0, 0)); // only the target moves

    body->SetTransform(b2Vec2(5, 2), 0.5f);
    // The factor is the share of the sprite's present pose that is kept: 1 leaves it in place and
    // 0 puts it on the body.
    glue->interpolate(1.0f);
    EXPECT_EQ(sprite->getPosition(), Vec2(1, 2));
    // Without an update in between, a second blend goes on from the first.
    glue->interpolate(0.5f);
    glue->interpolate(0.5f);
    EXPECT_FLOAT_EQ(sprite->getPositionX(), 4.0f);
    glue->interpolate(0.0f);
    EXPECT_FLOAT_EQ(sprite->getPositionX(), 5.0f);

    // A static body's target is placed by update only.
    b2Body* wall = staticBody(-3, 0);
    cocos2d::Node* fixed = cocos2d::Node::create();
    PhysicsGlueNode* pinned = PhysicsGlueNode::create(wall, fixed);
    // Placed away from its body, so that any move by interpolate would be seen.
    fixed->setPosition(9, 9);
    pinned->interpolate(0.0f);
    EXPECT_EQ(fixed->getPosition(), Vec2(9, 9));
    // The elapsed time plays no part here: even a step of zero copies the body's pose.
    pinned->update(0.0f);
    EXPECT_EQ(fixed->getPosition(), Vec2(-3, 0));
}

TEST_F(ChainTest, ChainUpdateAndInterpolateDriveEveryLink)
{
    builder.setPath(Vec2(0, 0), Vec2(0, -2), 2);
    Chain* chain = builder.build();
    ASSERT_NE(chain, nullptr);
    const std::deque<b2Body*> bodies = chain->getBodies();
    // Puts the sprites on their bodies first, so the blend below has a known start.
    chain->update(1.0f / 60.0f);
    for (b2Body* body : bodies)
        body->SetTransform(body->GetPosition() + b2Vec2(2, 0), 0.0f);
    chain->interpolate(0.5f);
    for (size_t i = 0; i < chain->getNodes().size(); ++i) {
        auto* glue = static_cast<PhysicsGlueNode*>(chain->getNodes()[i]);
        // The bodies moved 2 to the right, so half a blend gives x = 1, while y stays at -i as
        // laid out by the path.
        EXPECT_EQ(glue->getTarget()->getPosition(), Vec2(1, -static_cast<float>(i)));
    }
}

} // namespace
