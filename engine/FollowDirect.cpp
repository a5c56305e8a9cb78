/*
 * Pins one node to another by carrying its position through world space, at the start and on each
 * step.
 */
#include "FollowDirect.h"

#include "Node.h"

namespace cocos2d {

FollowDirect* FollowDirect::create(Node* followed) { return createAutoreleased<FollowDirect>(followed); }

FollowDirect::~FollowDirect() { safeRelease(_followed); }

bool FollowDirect::init(Node* followed)
{
    if (!followed)
        return false;
    detail::setRetained(_followed, followed);
    return true;
}

void FollowDirect::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    // Placed at once, so the target doesn't wait for the first step.
    place();
}

void FollowDirect::step(float) { place(); }

void FollowDirect::place()
{
    if (!_target || !_followed || _target == _followed)
        return;
    // Positions are in the parent's space: with unrotated, unscaled parents at world x 100 and 20,
    // followed x 5 becomes 105, then 85.
    const Node* followedParent = _followed->getParent();
    const Vec2 world = followedParent ? followedParent->convertToWorldSpace(_followed->getPosition())
                                      : _followed->getPosition();
    const Node* targetParent = _target->getParent();
    _target->setPosition(targetParent ? targetParent->convertToNodeSpace(world) : world);
}

} // namespace cocos2d
