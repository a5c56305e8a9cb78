#pragma once

#include <unordered_map>
#include <vector>

#include "Node.h"

namespace cocos2d {

// A container for many children that stay where they are put (wall pieces,
// background specks). Children are bucketed by the grid cells their
// bounding boxes cover, and a frame draws only the children of the cells
// in view, in the usual z order. `margin` widens the view on every side for
// children whose drawing reaches beyond their bounding box. Children outside
// `bounds` go to the nearest edge cells. A child is bucketed where it is
// when added; move it by removing and adding it again.
class PartitionNode : public Node {
public:
    static PartitionNode* create(const Rect& bounds, const Size& cellSize, const Size& margin);

    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int localZOrder) override;

    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;

    // Children drawn in the last frame (for tests and statistics).
    size_t getDrawnChildCount() const { return _drawnCount; }

    using Node::init;
    bool init(const Rect& bounds, const Size& cellSize, const Size& margin);

protected:
    template <class T, class... A> friend T* createAutoreleased(A&&...);
    PartitionNode() = default;
    ~PartitionNode() override = default;

    struct Entry {
        Node* node;        // null once removed
        int z;
        uint64_t order;    // insertion order among equal z
        uint32_t stamp;    // last frame it was picked
    };

    void track(Node* child);
    void forget(Node* child);
    void cellRange(const Rect& box, int& x0, int& y0, int& x1, int& y1) const;
    void compact();
    void compactIfWorthIt();

    Rect _bounds;
    Size _cellSize;
    Size _margin;
    int _columns = 1, _rows = 1;
    std::vector<std::vector<uint32_t>> _cells; // entry indices per cell
    std::vector<Entry> _entries;
    std::unordered_map<Node*, uint32_t> _entryOf;
    size_t _deadEntries = 0;
    uint64_t _nextOrder = 0;
    uint32_t _frame = 0;
    std::vector<uint32_t> _picked; // reused every frame
    size_t _drawnCount = 0;
};

} // namespace cocos2d
