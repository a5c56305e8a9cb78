#include "ProxyNode.h"

namespace cocos2d {

ProxyNode* ProxyNode::create() { return createAutoreleased<ProxyNode>(); }

bool ProxyNode::init()
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void ProxyNode::fit(Node* child) const
{
    // Until the proxy has a size of its own, children keep theirs.
    if (_contentSize.width != 0.0f || _contentSize.height != 0.0f)
        child->setContentSize(_contentSize);
    child->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
}

void ProxyNode::addChild(Node* child, int localZOrder, int tag)
{
    if (!child)
        return;
    Node::addChild(child, localZOrder, tag);
    fit(child);
}

void ProxyNode::addChild(Node* child, int localZOrder, const std::string& name)
{
    if (!child)
        return;
    Node::addChild(child, localZOrder, name);
    fit(child);
}

void ProxyNode::setContentSize(const Size& size)
{
    Node::setContentSize(size);
    // A child's resize may add or remove children: a walk skips the gaps.
    forEachChild([this](Node* child) { fit(child); });
}

} // namespace cocos2d
