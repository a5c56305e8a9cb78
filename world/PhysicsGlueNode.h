#pragma once

#include "Node.h"

class b2Body;

// Makes another node (a tentacle link's sprite) follow one Box2D body. The
// glue node itself stays at its parent's origin; only the target moves, so
// body positions serve directly as positions in the chain's space.
class PhysicsGlueNode : public cocos2d::Node {
public:
    // Autoreleased; the target is retained and becomes a child.
    static PhysicsGlueNode* create(b2Body* body, cocos2d::Node* target);

    ~PhysicsGlueNode() override;

    // The target takes the body's position and angle.
    void update(float dt) override;
    // Blends the target from where it is now toward the body's current
    // transform (alpha 1 keeps it, alpha 0 reaches the body); dynamic
    // bodies only. It keeps no copy of the earlier state: a second call
    // without an update in between blends again from the first's result.
    virtual void interpolate(float alpha);

    b2Body* getBody() const { return body; }
    cocos2d::Node* getTarget() const { return target; }

private:
    b2Body* body = nullptr;           // not owned
    cocos2d::Node* target = nullptr;  // retained, also a child
};
