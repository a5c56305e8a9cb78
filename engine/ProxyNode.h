#pragma once

#include "Node.h"

namespace cocos2d {

// A container that stands in for its children: whatever content size it is
// given, each child gets too, and every child is placed at its centre. So a
// background made of several layered images (or a drawn shape centred on
// its own origin) can be sized and placed as one node. Anchored at its
// middle.
class ProxyNode : public Node {
public:
    static ProxyNode* create();

    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void setContentSize(const Size& size) override;

    bool init() override;

protected:
    template <class T, class... A> friend T* createAutoreleased(A&&...);
    ProxyNode() = default;
    ~ProxyNode() override = default;

    void fit(Node* child) const;
};

} // namespace cocos2d
