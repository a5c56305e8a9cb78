#pragma once

#include <vector>

#include "Node.h"

namespace cocos2d {

// A container of alike groups (a marker with its ring, say): a frame draws
// the groups' parts tier by tier, every group's parts of the lowest z first,
// then the next z, instead of each group whole. Alike parts then follow one
// another and go out in one batch however the groups overlap, where drawn
// group by group each part of an overlapping group would start a batch of
// its own. Each part is drawn with its own group's place, and a hidden group
// hides its parts; a group's own drawing (a plain Node has none) is left
// out. Where parts of two groups overlap, the higher tier lies on top.
class TieredNode : public Node {
public:
    static TieredNode* create();

    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;

protected:
    template <class T, class... A> friend T* createAutoreleased(A&&...);
    TieredNode() = default;
    ~TieredNode() override = default;

private:
    std::vector<int> _tiers; // reused every frame
};

} // namespace cocos2d
