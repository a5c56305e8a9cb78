#pragma once

#include "Action.h"

namespace cocos2d {

// Places its target at the followed node's position every frame, converted
// into the target's parent space, so the target stays on the followed node
// wherever either sits in the scene graph. Never done; the followed node
// is kept alive while the action exists.
class FollowDirect : public Action {
public:
    static FollowDirect* create(Node* followed);

    FollowDirect() = default;
    ~FollowDirect() override;
    bool init(Node* followed);

    Node* getFollowedNode() const { return _followed; }

    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

private:
    void place();

    Node* _followed = nullptr; // retained
};

} // namespace cocos2d
