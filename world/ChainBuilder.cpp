#include "world/ChainBuilder.h"

#include <cfloat>
#include <cmath>
#include <deque>
#include <utility>

#include "Sprite.h"
#include "world/Chain.h"
#include "world/PhysicsGlueNode.h"

namespace {

// factor to the power index by repeated multiplication in single
// precision (index 0 gives 1).
float taper(float factor, int index)
{
    float value = 1.0f;
    for (int i = 0; i < index; ++i)
        value *= factor;
    return value;
}

// The integer part, kept to its low 8 bits; values no int can hold give 0.
uint8_t lowByte(float value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 2147483648.0f)
        return 0;
    return static_cast<uint8_t>(static_cast<int>(value) & 0xFF);
}

b2Vec2 toB2(const cocos2d::Vec2& v)
{
    return b2Vec2(v.x, v.y);
}

} // namespace

ChainBuilder::ChainBuilder(b2World* world) : world(world) {}

ChainBuilder::~ChainBuilder() = default;

ChainBuilder& ChainBuilder::setPath(cocos2d::Vec2 start, cocos2d::Vec2 end, int count)
{
    std::vector<cocos2d::Vec2> path;
    if (count <= 0) {
        path.push_back(end);
    } else {
        const cocos2d::Vec2 delta = end - start;
        const float distance = delta.length();
        const cocos2d::Vec2 step = distance >= FLT_EPSILON ? delta / static_cast<float>(count)
                                                            : delta * distance / static_cast<float>(count);
        path.reserve(static_cast<size_t>(count) + 1);
        for (int i = 0; i < count; ++i)
            path.push_back(start + step * static_cast<float>(i));
        path.push_back(end);
    }
    return setPoints(std::move(path));
}

ChainBuilder& ChainBuilder::setPoints(std::vector<cocos2d::Vec2> newPoints)
{
    points = std::move(newPoints);
    angles.assign(points.size(), 0.0f);
    // The angle that turns a body's local (0, -1) onto the segment to the
    // next point; the tiny bias keeps a straight drop at 0 rather than pi.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const cocos2d::Vec2 d = points[i + 1] - points[i];
        angles[i] = std::atan2(d.x + 1e-37f, -d.y);
    }
    if (points.size() >= 2)
        angles.back() = angles[points.size() - 2];
    return *this;
}

ChainBuilder& ChainBuilder::setJoints(b2Body* body, cocos2d::Vec2 point, RevoluteSettings limits)
{
    anchorBody = body;
    anchorPoint = point;
    anchorJointSettings.collideConnected = false;
    anchorJointSettings.enableLimit = true;
    anchorJointSettings.upperAngle = limits.upperAngle;
    anchorJointSettings.lowerAngle = limits.lowerAngle;
    anchorJointCallback = [this](b2Body* a, b2Body* b, b2Vec2 anchor) { return createRevoluteJointAt(a, b, anchor); };
    return *this;
}

ChainBuilder& ChainBuilder::setLinkSprite(std::string texture, cocos2d::Size size, float scale, cocos2d::Vec2 anchor,
                                          uint8_t opacity, float widthTaper, float opacityTaper)
{
    linkTexture = std::move(texture);
    linkSize = size;
    widthScale = scale;
    linkAnchor = anchor;
    linkOpacity = opacity;
    widthFactor = widthTaper;
    opacityFactor = opacityTaper;
    nodeCallback = [this](int index, int count, b2Body* a, b2Body* b) { return createLinkNode(index, count, a, b); };
    return *this;
}

ChainBuilder& ChainBuilder::setLinkBodies(FixtureParams params, float diameter, float radiusTaper, float densityTaper)
{
    linkParams = params;
    linkDiameter = diameter;
    radiusFactor = radiusTaper;
    densityFactor = densityTaper;
    bodyCallback = [this](int index, int count, b2Body* body) { createLinkFixture(index, count, body); };
    return *this;
}

Chain* ChainBuilder::build()
{
    if (points.size() < 2 || !bodyCallback || !jointCallback || !nodeCallback)
        return nullptr;
    // Bodies can't be made while the world steps.
    if (!world || world->IsLocked())
        return nullptr;

    const int count = static_cast<int>(points.size());
    std::deque<b2Body*> bodies;
    for (int i = 0; i < count; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = toB2(points[i]);
        def.angle = angles[i];
        b2Body* body = world->CreateBody(&def);
        bodyCallback(i, count, body);
        bodies.push_back(body);
    }

    std::deque<cocos2d::Node*> nodes;
    for (int i = 0; i + 1 < count; ++i) {
        // Box2D owns the joint and destroys it with either body.
        jointCallback(i, count, bodies[i], bodies[i + 1]);
        if (cocos2d::Node* node = nodeCallback(i, count, bodies[i], bodies[i + 1]))
            nodes.push_back(node);
    }

    if (anchorJointCallback && anchorBody)
        anchorJointCallback(anchorBody, bodies.front(), toB2(anchorPoint));

    auto* chain = new Chain(world, bodies, nodes);
    chain->autorelease();
    return chain;
}

b2Joint* ChainBuilder::createWeldJoint(int /*index*/, int /*count*/, b2Body* a, b2Body* b)
{
    b2WeldJointDef def;
    def.Initialize(a, b, b->GetWorldCenter());
    def.collideConnected = weldSettings.collideConnected;
    // Box2D 2.4 takes a stiffness and damping; the links are tuned as a
    // spring frequency and damping ratio (0 Hz: rigid).
    b2AngularStiffness(def.stiffness, def.damping, weldSettings.frequencyHz, weldSettings.dampingRatio, a, b);
    return world->CreateJoint(&def);
}

b2Joint* ChainBuilder::createRevoluteJoint(int /*index*/, int /*count*/, b2Body* a, b2Body* b)
{
    return makeRevoluteJoint(a, b, b->GetWorldCenter(), linkJointSettings);
}

b2Joint* ChainBuilder::createRevoluteJointAt(b2Body* a, b2Body* b, b2Vec2 anchor)
{
    return makeRevoluteJoint(a, b, anchor, anchorJointSettings);
}

b2Joint* ChainBuilder::makeRevoluteJoint(b2Body* a, b2Body* b, const b2Vec2& anchor, const RevoluteSettings& limits)
{
    b2RevoluteJointDef def;
    def.Initialize(a, b, anchor);
    def.collideConnected = limits.collideConnected;
    def.enableLimit = limits.enableLimit;
    def.lowerAngle = limits.lowerAngle;
    def.upperAngle = limits.upperAngle;
    // Every joint, the pin included, turns with the links' motor.
    def.enableMotor = linkJointSettings.enableMotor;
    def.motorSpeed = linkJointSettings.motorSpeed;
    def.maxMotorTorque = linkJointSettings.maxMotorTorque;
    return world->CreateJoint(&def);
}

void ChainBuilder::createLinkFixture(int index, int /*count*/, b2Body* body)
{
    b2CircleShape circle;
    circle.m_p.SetZero();
    circle.m_radius = linkDiameter * 0.5f * taper(radiusFactor, index);

    FixtureParams params = linkParams;
    params.density *= taper(densityFactor, index);
    b2FixtureDef def = fixtureDefOf(params);
    def.shape = &circle;
    body->CreateFixture(&def);
}

cocos2d::Node* ChainBuilder::createLinkNode(int index, int /*count*/, b2Body* a, b2Body* b)
{
    const float distance = (b->GetPosition() - a->GetPosition()).Length();
    cocos2d::SpriteExt* sprite = cocos2d::SpriteExt::create(linkTexture);
    // Without its image the link still gets a (blank) sprite, so every
    // body but the last keeps a node that follows it.
    if (!sprite)
        sprite = cocos2d::SpriteExt::create();
    if (!sprite)
        return nullptr;
    sprite->setContentSize(cocos2d::Size(linkSize.width * widthScale * taper(widthFactor, index),
                                         distance * (2.0f - linkAnchor.y) * linkSize.height));
    sprite->setAnchorPoint(linkAnchor);
    sprite->setOpacity(lowByte(static_cast<float>(linkOpacity) * taper(opacityFactor, index)));
    return PhysicsGlueNode::create(a, sprite);
}
