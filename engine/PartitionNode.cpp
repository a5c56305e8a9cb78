#include "PartitionNode.h"

#include <algorithm>
#include <cmath>

#include "Renderer.h"

namespace cocos2d {

namespace {
// Keeps a tiny cell size from eating memory, and making the grid of a
// level's start (an arena's wide background under the smallest view) from
// taking tens of milliseconds.
constexpr double kMaxCells = 1 << 15;
}

PartitionNode* PartitionNode::create(const Rect& bounds, const Size& cellSize, const Size& margin)
{
    return createAutoreleased<PartitionNode>(bounds, cellSize, margin);
}

bool PartitionNode::init(const Rect& bounds, const Size& cellSize, const Size& margin)
{
    auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    _bounds = Rect(finite(bounds.origin.x), finite(bounds.origin.y), std::max(0.0f, finite(bounds.size.width)),
                   std::max(0.0f, finite(bounds.size.height)));
    _margin = Size(std::max(0.0f, finite(margin.width)), std::max(0.0f, finite(margin.height)));
    const double w = _bounds.size.width, h = _bounds.size.height;
    // No cell size on an axis: one cell spans it.
    double cw = finite(cellSize.width) > 0.0f ? cellSize.width : std::max(w, 1.0);
    double ch = finite(cellSize.height) > 0.0f ? cellSize.height : std::max(h, 1.0);
    // Cells tiny against the bounds would make a huge grid: coarsen it.
    while (std::ceil(w / cw) * std::ceil(h / ch) > kMaxCells) {
        cw *= 2.0;
        ch *= 2.0;
    }
    _columns = std::max(1, int(std::ceil(w / cw)));
    _rows = std::max(1, int(std::ceil(h / ch)));
    _cellSize = Size(float(cw), float(ch));
    _cells.assign(size_t(_columns) * size_t(_rows), {});
    return true;
}

void PartitionNode::cellRange(const Rect& box, int& x0, int& y0, int& x1, int& y1) const
{
    auto column = [this](float x) {
        double c = std::floor((double(x) - _bounds.origin.x) / _cellSize.width);
        return std::isfinite(c) ? int(std::clamp(c, 0.0, double(_columns - 1))) : 0;
    };
    auto row = [this](float y) {
        double r = std::floor((double(y) - _bounds.origin.y) / _cellSize.height);
        return std::isfinite(r) ? int(std::clamp(r, 0.0, double(_rows - 1))) : 0;
    };
    x0 = column(box.getMinX());
    x1 = column(box.getMaxX());
    y0 = row(box.getMinY());
    y1 = row(box.getMaxY());
}

void PartitionNode::track(Node* child)
{
    if (!child || child->getParent() != this || _entryOf.count(child))
        return;
    uint32_t index = static_cast<uint32_t>(_entries.size());
    _entries.push_back({child, child->getLocalZOrder(), _nextOrder++, 0});
    _entryOf[child] = index;
    int x0, y0, x1, y1;
    cellRange(child->getBoundingBox(), x0, y0, x1, y1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            _cells[size_t(y) * _columns + x].push_back(index);
}

void PartitionNode::forget(Node* child)
{
    auto it = _entryOf.find(child);
    if (it == _entryOf.end())
        return;
    _entries[it->second].node = nullptr;
    _entryOf.erase(it);
    ++_deadEntries;
    compactIfWorthIt();
}

void PartitionNode::compactIfWorthIt()
{
    // Never under a draw: it walks entries by index.
    if (_childWalks == 0 && _deadEntries > 64 && _deadEntries * 2 > _entries.size())
        compact();
}

void PartitionNode::compact()
{
    // Rebuild the buckets from the children still present.
    for (auto& cell : _cells)
        cell.clear();
    std::vector<Entry> live;
    live.reserve(_entryOf.size());
    for (const Entry& e : _entries)
        if (e.node)
            live.push_back(e);
    _entries.clear();
    _entryOf.clear();
    _deadEntries = 0;
    for (const Entry& e : live) {
        track(e.node);
        _entries.back().z = e.z;
        _entries.back().order = e.order;
    }
}

void PartitionNode::addChild(Node* child, int localZOrder, int tag)
{
    Node::addChild(child, localZOrder, tag);
    track(child);
}

void PartitionNode::addChild(Node* child, int localZOrder, const std::string& name)
{
    Node::addChild(child, localZOrder, name);
    track(child);
}

void PartitionNode::removeChild(Node* child, bool cleanup)
{
    if (!child || child->getParent() != this)
        return;
    forget(child);
    Node::removeChild(child, cleanup);
}

void PartitionNode::removeAllChildrenWithCleanup(bool cleanup)
{
    Node::removeAllChildrenWithCleanup(cleanup);
    for (auto& cell : _cells)
        cell.clear();
    _entryOf.clear();
    if (_childWalks != 0) {
        // A draw walks the entries by index: they stay, emptied, till it ends.
        for (Entry& e : _entries)
            e.node = nullptr;
        _deadEntries = _entries.size();
    } else {
        _entries.clear();
        _deadEntries = 0;
    }
    // Exit callbacks may have added children back.
    for (Node* child : _children)
        if (child)
            track(child);
}

void PartitionNode::reorderChild(Node* child, int localZOrder)
{
    Node::reorderChild(child, localZOrder);
    auto it = _entryOf.find(child);
    if (it != _entryOf.end()) {
        _entries[it->second].z = localZOrder;
        _entries[it->second].order = _nextOrder++;
    }
}

void PartitionNode::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags)
{
    _drawnCount = 0;
    if (!_visible || drawnElsewhere(renderer) || !renderer)
        return;
    AffineTransform transform = parentTransform * getNodeToParentTransform();
    sortAllChildren();
    if (_entryOf.empty())
        return;

    // The screen in this node's space, widened by the margin.
    Size target = renderer->getTargetSize();
    Rect view = transform.inverse().apply(Rect(0.0f, 0.0f, target.width, target.height));
    view.origin.x -= _margin.width;
    view.origin.y -= _margin.height;
    view.size.width += 2.0f * _margin.width;
    view.size.height += 2.0f * _margin.height;
    if (++_frame == 0)
        ++_frame; // stamp 0 means "never picked"
    _picked.clear();
    int x0, y0, x1, y1;
    cellRange(view, x0, y0, x1, y1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            for (uint32_t index : _cells[size_t(y) * _columns + x]) {
                Entry& e = _entries[index];
                if (e.node && e.stamp != _frame) {
                    e.stamp = _frame;
                    _picked.push_back(index);
                }
            }
        }
    }
    std::sort(_picked.begin(), _picked.end(), [this](uint32_t a, uint32_t b) {
        const Entry& ea = _entries[a];
        const Entry& eb = _entries[b];
        return ea.z != eb.z ? ea.z < eb.z : ea.order < eb.order;
    });
    {
        // Children that leave while others are drawn empty their entries;
        // entries keep their places till the walk is over.
        ChildWalk walk(this);
        for (uint32_t index : _picked) {
            Node* child = _entries[index].node;
            if (!child)
                continue;
            if (child->isVisible())
                ++_drawnCount;
            child->retain();
            child->visit(renderer, transform, parentFlags);
            child->release();
        }
    }
    compactIfWorthIt();
}

} // namespace cocos2d
