#include "world/PhysicsGlueNode.h"

#include <box2d/box2d.h>

namespace {
constexpr float kDegreesPerRadian = 57.29578f;
}

PhysicsGlueNode* PhysicsGlueNode::create(b2Body* body, cocos2d::Node* target)
{
    auto* node = new PhysicsGlueNode();
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    node->body = body;
    if (target) {
        target->retain();
        node->target = target;
        node->addChild(target);
    }
    node->autorelease();
    return node;
}

PhysicsGlueNode::~PhysicsGlueNode()
{
    cocos2d::safeRelease(target);
}

void PhysicsGlueNode::update(float /*dt*/)
{
    if (!body || !target)
        return;
    const b2Vec2& position = body->GetPosition();
    target->setPosition(position.x, position.y);
    target->setRotation(-(body->GetAngle() * kDegreesPerRadian));
}

void PhysicsGlueNode::interpolate(float alpha)
{
    if (!body || !target || body->GetType() != b2_dynamicBody)
        return;
    const float beta = 1.0f - alpha;
    const cocos2d::Vec2 previous = target->getPosition();
    const float previousRotation = target->getRotation();
    const b2Vec2& position = body->GetPosition();
    target->setPosition(previous.x * alpha + position.x * beta, previous.y * alpha + position.y * beta);
    target->setRotation(previousRotation * alpha + (-(body->GetAngle() * kDegreesPerRadian)) * beta);
}
