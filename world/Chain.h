#pragma once

#include <deque>

#include "Node.h"

class b2Body;
class b2World;

// A built chain of linked bodies (a microbe's tentacle): owns the bodies
// and the glue nodes that make the link sprites follow them, forwards the
// per-step update and the render interpolation to those nodes, can lose
// its last link, and destroys its bodies when it is cleaned up. Node i
// follows body i; the last body has no node.
//
// Bodies are created and destroyed here only outside the physics step.
class Chain : public cocos2d::Node {
public:
    // Adds every node, in order, as a child.
    Chain(b2World* world, std::deque<b2Body*> bodies, std::deque<cocos2d::Node*> nodes);
    ~Chain() override;

    std::deque<b2Body*> getBodies() const { return bodies; }
    const std::deque<cocos2d::Node*>& getNodes() const { return nodes; }
    b2World* getWorld() const { return world; }

    // Called before each physics step: every link sprite takes its body's
    // state.
    void update(float dt) override;
    virtual void interpolate(float alpha);
    // Drops the last link's node and the last body (with its joints). With
    // no node left it does nothing, so the first body always stays.
    void removeLastLink();
    // The normal end (the chain leaves the scene): nodes removed, bodies
    // destroyed.
    void cleanup() override;

private:
    b2World* world = nullptr;
    std::deque<b2Body*> bodies;          // owned
    std::deque<cocos2d::Node*> nodes;    // children of the chain
};
