#include "TieredNode.h"

#include <algorithm>

namespace cocos2d {

TieredNode* TieredNode::create() { return createAutoreleased<TieredNode>(); }

void TieredNode::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags)
{
    if (!_visible || drawnElsewhere(renderer))
        return;
    const AffineTransform transform = parentTransform * getNodeToParentTransform();
    sortAllChildren();
    ChildWalk walk(this);
    const size_t present = _children.size();
    _tiers.clear();
    for (size_t i = 0; i < present; ++i) {
        Node* group = _children[i];
        if (!group || !group->isVisible())
            continue;
        group->sortAllChildren();
        const ChildList parts = group->getChildren();
        for (Node* part : parts)
            _tiers.push_back(part->getLocalZOrder());
    }
    std::sort(_tiers.begin(), _tiers.end());
    _tiers.erase(std::unique(_tiers.begin(), _tiers.end()), _tiers.end());
    // A tier's parts are drawn in the groups' order, each group's in its own.
    for (int tier : _tiers) {
        for (size_t i = 0; i < present; ++i) {
            Node* group = _children[i];
            if (!group || !group->isVisible())
                continue;
            group->retain();
            const AffineTransform placed = transform * group->getNodeToParentTransform();
            {
                // A list that lives through the walk: parts that leave
                // meanwhile are skipped, those that come wait a frame.
                const ChildList parts = group->getChildren();
                for (Node* part : parts) {
                    if (part->getLocalZOrder() != tier)
                        continue;
                    part->retain();
                    part->visit(renderer, placed, parentFlags);
                    part->release();
                }
            }
            group->release();
        }
    }
}

} // namespace cocos2d
