#include "world/Chain.h"

#include <utility>

#include <box2d/box2d.h>

#include "world/PhysicsGlueNode.h"

Chain::Chain(b2World* world, std::deque<b2Body*> bodies, std::deque<cocos2d::Node*> nodes)
    : world(world), bodies(std::move(bodies)), nodes(std::move(nodes))
{
    init();
    for (cocos2d::Node* node : this->nodes)
        addChild(node);
}

Chain::~Chain()
{
    for (b2Body* body : bodies)
        world->DestroyBody(body);
    bodies.clear();
}

void Chain::update(float dt)
{
    for (cocos2d::Node* node : nodes)
        node->update(dt);
}

void Chain::interpolate(float alpha)
{
    for (cocos2d::Node* node : nodes) {
        if (auto* glue = dynamic_cast<PhysicsGlueNode*>(node))
            glue->interpolate(alpha);
    }
}

void Chain::removeLastLink()
{
    if (nodes.empty())
        return;
    cocos2d::Node* last = nodes.back();
    nodes.pop_back();
    removeChild(last, true);
    if (!bodies.empty()) {
        // Box2D takes the joints of the body with it.
        world->DestroyBody(bodies.back());
        bodies.pop_back();
    }
}

void Chain::cleanup()
{
    std::deque<cocos2d::Node*> leaving;
    leaving.swap(nodes);
    for (cocos2d::Node* node : leaving)
        removeChild(node, true);
    for (b2Body* body : bodies)
        world->DestroyBody(body);
    bodies.clear();
    cocos2d::Node::cleanup();
}
