#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "Types.h"
#include "world/FixtureParams.h"

class Chain;
namespace cocos2d {
class Node;
}

// Settings of the weld joints between links. The two spare floats take no
// part in the joint.
struct WeldSettings {
    bool collideConnected = false;
    float dampingRatio = 0.0f;
    float spare1 = 0.0f;
    float frequencyHz = 0.0f;
    float spare2 = 0.0f;
};

// Settings of a revolute joint (angles in radians).
struct RevoluteSettings {
    bool collideConnected = false;
    bool enableLimit = false;
    float upperAngle = 0.0f;
    float lowerAngle = 0.0f;
    bool enableMotor = false;
    float motorSpeed = 0.0f; // radians per second
    float maxMotorTorque = 0.0f;
};

// Configures and builds a Chain: small dynamic bodies laid along a path,
// each joined to the next, each but the last carrying a sprite that follows
// it, optionally pinned at the first body to an outside body. Links taper:
// radius, density, sprite width and opacity are each multiplied by a
// per-link factor raised to the link's index.
//
// The link joint is chosen by the caller, who binds createWeldJoint or
// createRevoluteJoint of this builder to jointCallback. A builder is
// configured once and builds one chain per setPath.
class ChainBuilder {
public:
    using BodyCallback = std::function<void(int index, int count, b2Body* body)>;
    using JointCallback = std::function<b2Joint*(int index, int count, b2Body* a, b2Body* b)>;
    using AnchorJointCallback = std::function<b2Joint*(b2Body* a, b2Body* b, b2Vec2 anchor)>;
    using NodeCallback = std::function<cocos2d::Node*(int index, int count, b2Body* a, b2Body* b)>;

    explicit ChainBuilder(b2World* world);
    virtual ~ChainBuilder();

    // count + 1 points evenly from start to end (end exactly); count of 0
    // or less gives the single point end.
    ChainBuilder& setPath(cocos2d::Vec2 start, cocos2d::Vec2 end, int count);
    // Each body is turned so its local downward axis points at the next
    // point, so each link hangs toward the next.
    ChainBuilder& setPoints(std::vector<cocos2d::Vec2> points);
    // Pins the first link to anchorBody at anchorPoint with a limited
    // revolute joint (limits from `limits`, motor from linkJointSettings).
    ChainBuilder& setJoints(b2Body* anchorBody, cocos2d::Vec2 anchorPoint, RevoluteSettings limits);
    ChainBuilder& setLinkSprite(std::string texture, cocos2d::Size size, float widthScale, cocos2d::Vec2 anchor,
                                uint8_t opacity, float widthFactor, float opacityFactor);
    ChainBuilder& setLinkBodies(FixtureParams params, float diameter, float radiusFactor, float densityFactor);

    // Autoreleased; null with fewer than 2 points or a missing body, joint
    // or node callback (the pin is optional), and then nothing is created.
    Chain* build();

    b2Joint* createWeldJoint(int index, int count, b2Body* a, b2Body* b);
    b2Joint* createRevoluteJoint(int index, int count, b2Body* a, b2Body* b);
    b2Joint* createRevoluteJointAt(b2Body* a, b2Body* b, b2Vec2 anchor);
    void createLinkFixture(int index, int count, b2Body* body);
    cocos2d::Node* createLinkNode(int index, int count, b2Body* a, b2Body* b);

    const std::vector<cocos2d::Vec2>& getPoints() const { return points; }
    const std::vector<float>& getAngles() const { return angles; }

    BodyCallback bodyCallback;
    JointCallback jointCallback;
    AnchorJointCallback anchorJointCallback;
    NodeCallback nodeCallback;

    // Written by the caller between builds as needed.
    WeldSettings weldSettings;
    RevoluteSettings linkJointSettings;

private:
    // Collision and limits from `limits`, the motor from linkJointSettings.
    b2Joint* makeRevoluteJoint(b2Body* a, b2Body* b, const b2Vec2& anchor, const RevoluteSettings& limits);

    std::vector<cocos2d::Vec2> points;
    std::vector<float> angles; // radians, one per point
    b2Body* anchorBody = nullptr;
    cocos2d::Vec2 anchorPoint;
    b2World* world = nullptr;
    RevoluteSettings anchorJointSettings;
    std::string linkTexture;
    float widthScale = 0.0f;
    cocos2d::Size linkSize{1.0f, 1.0f};
    cocos2d::Vec2 linkAnchor;
    uint8_t linkOpacity = 0;
    float opacityFactor = 0.0f;
    float widthFactor = 0.0f;
    FixtureParams linkParams;
    float linkDiameter = 0.0f;
    float radiusFactor = 1.0f;
    float densityFactor = 1.0f;
};
