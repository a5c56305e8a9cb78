#include "Node.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "ActionManager.h"
#include "Director.h"
#include "EventDispatcher.h"
#include "Layer.h"
#include "Scene.h"
#include "Scheduler.h"

namespace cocos2d {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
uint64_t s_globalOrderOfArrival = 0;
// Lists up to this long close up at once when a child leaves (a few
// moves); longer ones leave a gap that is closed with the others later.
constexpr size_t kCloseAtOnce = 32;
} // namespace

bool Node::drawsBefore(const Node* a, const Node* b)
{
    // Arrivals are unique, so the order is total.
    if (a->_localZOrder != b->_localZOrder)
        return a->_localZOrder < b->_localZOrder;
    return a->_orderOfArrival < b->_orderOfArrival;
}

Node::Node()
{
    Director* director = Director::getInstance();
    _scheduler = director->getScheduler();
    _actionManager = director->getActionManager();
    _eventDispatcher = director->getEventDispatcher();
    safeRetain(_scheduler);
    safeRetain(_actionManager);
    safeRetain(_eventDispatcher);
}

Node::ChildList::ChildList(const Node* node) : _node(node)
{
    // Read whole outside a walk: the gaps close first, so it is read
    // straight through.
    if (node->_childWalks == 0 && node->_childGaps != 0)
        node->closeChildGaps();
    _end = node->_children.size();
    _gaps = node->_childGaps;
    ++node->_childWalks;
    const_cast<Node*>(node)->retain();
    _next = node->_childLists;
    if (_next)
        _next->_previous = this;
    node->_childLists = this;
}

Node::ChildList::~ChildList()
{
    if (_previous)
        _previous->_next = _next;
    else
        _node->_childLists = _next;
    if (_next)
        _next->_previous = _previous;
    _node->endWalk();
    const_cast<Node*>(_node)->release();
}

void Node::ChildList::placeChanged(size_t place, bool filled)
{
    if (place >= _end)
        return; // came after it was made: not listed
    _gaps = filled ? _gaps - 1 : _gaps + 1;
    if (place < _cursor)
        _cursorIndex = filled ? _cursorIndex + 1 : _cursorIndex - 1;
}

Node* Node::ChildList::operator[](size_t i) const
{
    return read(i, [] {});
}

Node* Node::ChildList::at(size_t i) const
{
    if (i >= size())
        throw std::out_of_range("Node::ChildList::at");
    return (*this)[i];
}

std::vector<Node*> Node::ChildList::toVector() const
{
    std::vector<Node*> children;
    children.reserve(size());
    children.assign(begin(), end());
    return children;
}

void Node::releaseLeftDuringWalks() const
{
    // Releasing may end those children, and what they hold: work on a list
    // of our own.
    std::vector<Node*> left;
    left.swap(_leftDuringWalks);
    for (Node* child : left) {
        if (child->_leftWalkOf == this)
            child->_leftWalkOf = nullptr;
        child->release();
    }
}

Node::~Node()
{
    safeRelease(_userObject);
    for (Node* child : _children) {
        if (!child)
            continue;
        child->_parent = nullptr;
        child->release();
    }
    _children.clear();
    _childGaps = 0;
    releaseLeftDuringWalks();
    if (_actionManager)
        _actionManager->removeAllActionsFromTarget(this);
    if (_scheduler)
        _scheduler->unscheduleAllForTarget(this);
    if (_eventDispatcher)
        _eventDispatcher->removeEventListenersForTarget(this);
    safeRelease(_actionManager);
    safeRelease(_scheduler);
    safeRelease(_eventDispatcher);
}

Node* Node::create() { return createAutoreleased<Node>(); }

bool Node::init() { return true; }

// ---------------------------------------------------------------- hierarchy

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0, child ? child->_tag : INVALID_TAG); }

void Node::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child ? child->_tag : INVALID_TAG); }

void Node::addChild(Node* child, int localZOrder, int tag)
{
    if (!child || child == this || child->_parent)
        return; // a node has one parent; adding it twice would corrupt both lists
    child->_tag = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name)
{
    if (!child || child == this || child->_parent)
        return;
    child->_name = name;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int z)
{
    child->retain();
    child->_localZOrder = z;
    child->_orderOfArrival = ++s_globalOrderOfArrival;
    child->_parent = this;
    const bool cameBack = child->_leftWalkOf == this;
    child->_leftWalkOf = nullptr;
    if (cameBack && _childWalks != 0 && child->_slotInParent < _children.size() &&
        !_children[child->_slotInParent]) {
        // Moved while a walk runs: back in its old place, so the walk
        // reaches it there if it has not yet, and only then. It came last:
        // the order is sorted again from there.
        const size_t slot = child->_slotInParent;
        _children[slot] = child;
        --_childGaps;
        for (ChildList* list = _childLists; list; list = list->_next)
            list->placeChanged(slot, true);
        _sortedChildren = std::min(_sortedChildren, slot);
        arrived(child);
        return;
    }
    // Still in drawing order when it comes after the last child (the usual
    // case: most children come in at the top of their z).
    const bool inOrder = _sortedChildren == _children.size() &&
                         (_children.empty() || (_children.back() && drawsBefore(_children.back(), child)));
    child->_slotInParent = _children.size();
    _children.push_back(child);
    if (inOrder)
        _sortedChildren = _children.size();
    arrived(child);
}

void Node::arrived(Node* child)
{
    if (_cascadeOpacityEnabled)
        child->updateDisplayedOpacity(_displayedOpacity);
    if (_cascadeColorEnabled)
        child->updateDisplayedColor(_displayedColor);

    if (_running) {
        child->onEnter();
        if (_transitionFinished)
            child->onEnterTransitionDidFinish();
    }
}

Node* Node::getChildByTag(int tag) const
{
    if (tag == INVALID_TAG)
        return nullptr;
    for (Node* child : _children)
        if (child && child->_tag == tag)
            return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    for (Node* child : _children)
        if (child && child->_name == name)
            return child;
    return nullptr;
}

Scene* Node::getScene() const
{
    const Node* node = this;
    while (node->_parent)
        node = node->_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(node));
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (!child || child->_parent != this)
        return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup)
{
    // Keep the child alive through its exit callbacks even if they drop
    // the last other reference.
    child->retain();
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup)
        child->cleanup();
    // The exit callbacks may have taken it out already.
    if (child->_parent == this) {
        vacateChildSlot(child);
        child->_parent = nullptr;
        // While walks run, what they listed stays alive till they end.
        if (_childWalks != 0)
            _leftDuringWalks.push_back(child);
        else
            child->release();
    }
    child->release();
}

void Node::vacateChildSlot(Node* child)
{
    size_t slot = child->_slotInParent;
    if (slot >= _children.size() || _children[slot] != child) {
        // Its place was not where it was written down: look for it.
        auto it = std::find(_children.begin(), _children.end(), child);
        if (it == _children.end())
            return;
        slot = static_cast<size_t>(it - _children.begin());
    }
    if (_childWalks != 0) {
        // A walk goes on past it: nothing moves under the walk. Its place
        // waits for it, should it come back before the walk ends.
        _children[slot] = nullptr;
        ++_childGaps;
        child->_slotInParent = slot;
        child->_leftWalkOf = this;
        for (ChildList* list = _childLists; list; list = list->_next)
            list->placeChanged(slot, false);
        return;
    }
    if (slot + 1 == _children.size()) {
        _children.pop_back();
        // Gaps left at the end go with it.
        while (!_children.empty() && !_children.back()) {
            _children.pop_back();
            --_childGaps;
        }
    } else if (_children.size() <= kCloseAtOnce) {
        _children.erase(_children.begin() + static_cast<std::ptrdiff_t>(slot));
        for (size_t i = slot; i < _children.size(); ++i)
            if (_children[i])
                _children[i]->_slotInParent = i;
    } else {
        _children[slot] = nullptr;
        ++_childGaps;
        return;
    }
    // Taking one out of the ordered run keeps the rest of it in order.
    if (slot < _sortedChildren)
        --_sortedChildren;
    _sortedChildren = std::min(_sortedChildren, _children.size());
}

void Node::closeChildGaps() const
{
    if (_childGaps == 0 || _childWalks != 0)
        return;
    size_t kept = 0, sortedKept = 0;
    for (size_t i = 0; i < _children.size(); ++i) {
        Node* child = _children[i];
        if (!child)
            continue;
        child->_slotInParent = kept;
        _children[kept++] = child;
        if (i < _sortedChildren)
            sortedKept = kept;
    }
    _children.resize(kept);
    _sortedChildren = sortedKept;
    _childGaps = 0;
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup)
{
    if (Node* child = getChildByName(name))
        removeChild(child, cleanup);
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (_parent)
        _parent->removeChild(this, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    // The children present now leave; exit callbacks may add or remove
    // children meanwhile, so it works on a retained copy, under a walk.
    std::vector<Node*> children;
    {
        ChildWalk walk(this);
        children.reserve(_children.size());
        for (Node* child : _children) {
            if (child) {
                child->retain();
                children.push_back(child);
            }
        }
        for (Node* child : children)
            if (child->_parent == this)
                detachChild(child, cleanup);
    }
    for (Node* child : children)
        child->release();
    closeChildGaps(); // what the exit callbacks added back is listed without gaps
}

void Node::reorderChild(Node* child, int localZOrder)
{
    if (!child || child->_parent != this)
        return;
    child->_orderOfArrival = ++s_globalOrderOfArrival;
    child->_localZOrder = localZOrder;
    // The children before it keep their order; from it on they are sorted anew.
    if (child->_slotInParent < _sortedChildren)
        _sortedChildren = child->_slotInParent;
}

void Node::setLocalZOrder(int localZOrder)
{
    if (_localZOrder == localZOrder)
        return;
    if (_parent)
        _parent->reorderChild(this, localZOrder);
    else
        _localZOrder = localZOrder;
}

void Node::sortAllChildren()
{
    if (_childWalks != 0)
        return; // the order changes once the walk is over
    closeChildGaps();
    if (_sortedChildren >= _children.size())
        return;
    // The children still in order stay; those behind them are sorted and
    // merged in, so a frame that added a few children sorts only those.
    const auto ordered = _children.begin() + static_cast<std::ptrdiff_t>(_sortedChildren);
    std::sort(ordered, _children.end(), drawsBefore);
    std::inplace_merge(_children.begin(), ordered, _children.end(), drawsBefore);
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->_slotInParent = i;
    _sortedChildren = _children.size();
}

void Node::childrenSortIfNeeded() { sortAllChildren(); }

// ---------------------------------------------------------------- geometry

void Node::setPosition(const Vec2& position)
{
    if (_position == position)
        return;
    _position = position;
    markTransformDirty();
}

void Node::setNormalizedPosition(const Vec2& position)
{
    Size parentSize = _parent ? _parent->getContentSize() : Size::ZERO;
    setPosition(Vec2(position.x * parentSize.width, position.y * parentSize.height));
}

void Node::setRotation(float degrees)
{
    if (_rotation == degrees)
        return;
    _rotation = degrees;
    markTransformDirty();
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float scaleX, float scaleY)
{
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) { setScale(scaleX, _scaleY); }
void Node::setScaleY(float scaleY) { setScale(_scaleX, scaleY); }

void Node::setSkewX(float degrees)
{
    _skewX = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees)
{
    _skewY = degrees;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor)
{
    if (_anchorPoint == anchor)
        return;
    _anchorPoint = anchor;
    updateAnchorInPoints();
}

void Node::setContentSize(const Size& size)
{
    if (_contentSize == size)
        return;
    _contentSize = size;
    updateAnchorInPoints();
}

void Node::updateAnchorInPoints()
{
    _anchorPointInPoints = Vec2(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore)
{
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

Rect Node::getBoundingBox() const
{
    return getNodeToParentTransform().apply(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// ---------------------------------------------------------------- transforms

void Node::setAdditionalTransform(const AffineTransform& transform)
{
    _additionalTransform = transform;
    _useAdditionalTransform = true;
    markTransformDirty();
}

void Node::clearAdditionalTransform()
{
    _useAdditionalTransform = false;
    markTransformDirty();
}

AffineTransform Node::getNodeToParentTransform() const
{
    if (!_transformDirty)
        return _transform;

    // parent <- translate(position) * rotate * scale * skew * translate(-anchor) <- node
    float x = _position.x, y = _position.y;
    if (_ignoreAnchorPointForPosition) {
        // The node's lower-left corner sits at its position.
        x += _anchorPointInPoints.x * _scaleX;
        y += _anchorPointInPoints.y * _scaleY;
    }
    // Clockwise degrees: a negative angle in y-up space.
    float radians = -_rotation * kDegToRad;
    float cs = 1.0f, sn = 0.0f;
    if (_rotation != 0.0f) {
        cs = std::cos(radians);
        sn = std::sin(radians);
    }
    AffineTransform t{cs * _scaleX, sn * _scaleX, -sn * _scaleY, cs * _scaleY, x, y};
    if (_skewX != 0.0f || _skewY != 0.0f) {
        AffineTransform skew{1.0f, std::tan(_skewY * kDegToRad), std::tan(_skewX * kDegToRad), 1.0f, 0.0f, 0.0f};
        t = t * skew;
    }
    if (!_anchorPointInPoints.isZero())
        t = t * AffineTransform::translation(-_anchorPointInPoints.x, -_anchorPointInPoints.y);
    if (_useAdditionalTransform)
        t = _additionalTransform * t;

    _transform = t;
    _transformDirty = false;
    return _transform;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }

AffineTransform Node::getNodeToWorldTransform() const
{
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = _parent; p; p = p->_parent)
        t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const
{
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const
{
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

// ---------------------------------------------------------------- appearance

void Node::setVisible(bool visible) { _visible = visible; }

void Node::setOpacity(uint8_t opacity)
{
    _realOpacity = opacity;
    uint8_t parentOpacity = (_parent && _parent->_cascadeOpacityEnabled) ? _parent->_displayedOpacity : 255;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity)
{
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    if (_cascadeOpacityEnabled)
        cascadeOpacityToChildren();
}

void Node::cascadeOpacityToChildren()
{
    forEachChild([this](Node* child) { child->updateDisplayedOpacity(_displayedOpacity); });
}

void Node::setCascadeOpacityEnabled(bool enabled)
{
    if (_cascadeOpacityEnabled == enabled)
        return;
    _cascadeOpacityEnabled = enabled;
    if (enabled) {
        setOpacity(_realOpacity);
    } else {
        _displayedOpacity = _realOpacity;
        forEachChild([](Node* child) { child->updateDisplayedOpacity(255); });
    }
}

void Node::setColor(const Color3B& color)
{
    _realColor = color;
    Color3B parentColor = (_parent && _parent->_cascadeColorEnabled) ? _parent->_displayedColor : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor)
{
    _displayedColor.r = static_cast<uint8_t>(_realColor.r * parentColor.r / 255);
    _displayedColor.g = static_cast<uint8_t>(_realColor.g * parentColor.g / 255);
    _displayedColor.b = static_cast<uint8_t>(_realColor.b * parentColor.b / 255);
    if (_cascadeColorEnabled)
        cascadeColorToChildren();
}

void Node::cascadeColorToChildren()
{
    forEachChild([this](Node* child) { child->updateDisplayedColor(_displayedColor); });
}

void Node::setCascadeColorEnabled(bool enabled)
{
    if (_cascadeColorEnabled == enabled)
        return;
    _cascadeColorEnabled = enabled;
    if (enabled) {
        setColor(_realColor);
    } else {
        _displayedColor = _realColor;
        forEachChild([](Node* child) { child->updateDisplayedColor(Color3B::WHITE); });
    }
}

// ---------------------------------------------------------------- user data

void Node::setUserObject(Ref* object)
{
    safeRetain(object);
    safeRelease(_userObject);
    _userObject = object;
}

// ---------------------------------------------------------------- actions

Action* Node::runAction(Action* action)
{
    if (!action || !_actionManager)
        return action;
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAction(Action* action)
{
    if (action && _actionManager)
        _actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    if (_actionManager)
        _actionManager->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag)
{
    if (_actionManager)
        _actionManager->removeAllActionsByTag(tag, this);
}

void Node::stopAllActions()
{
    if (_actionManager)
        _actionManager->removeAllActionsFromTarget(this);
}

Action* Node::getActionByTag(int tag) const
{
    return _actionManager ? _actionManager->getActionByTag(tag, this) : nullptr;
}

size_t Node::getNumberOfRunningActions() const
{
    return _actionManager ? _actionManager->getNumberOfRunningActionsInTarget(this) : 0;
}

void Node::setActionManager(ActionManager* actionManager)
{
    if (actionManager == _actionManager)
        return;
    stopAllActions();
    safeRetain(actionManager);
    safeRelease(_actionManager);
    _actionManager = actionManager;
}

// ---------------------------------------------------------------- scheduling

void Node::update(float) {}

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority)
{
    if (_scheduler)
        _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::unscheduleUpdate()
{
    if (_scheduler)
        _scheduler->unscheduleUpdate(this);
}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key)
{
    schedule(callback, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key)
{
    if (_scheduler)
        _scheduler->schedule(callback, this, interval, Scheduler::REPEAT_FOREVER, 0.0f, !_running, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key)
{
    if (_scheduler)
        _scheduler->schedule(callback, this, 0.0f, 0, delay, !_running, key);
}

void Node::unschedule(const std::string& key)
{
    if (_scheduler)
        _scheduler->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const { return _scheduler && _scheduler->isScheduled(key, this); }

void Node::unscheduleAllCallbacks()
{
    if (_scheduler)
        _scheduler->unscheduleAllForTarget(this);
}

void Node::setScheduler(Scheduler* scheduler)
{
    // Only this node's own updates move: its actions stay on the action
    // manager, in real time.
    if (scheduler == _scheduler)
        return;
    unscheduleAllCallbacks();
    safeRetain(scheduler);
    safeRelease(_scheduler);
    _scheduler = scheduler;
}

// ---------------------------------------------------------------- life cycle

// A child's callback may add or remove children. Those that leave are not
// called any more; those that arrive while this node is not running yet are
// entered by the walk, the others got their calls when they were added. One
// entered already that leaves and comes back on the way (it was not exited:
// this node was not running yet) is running, and is not entered again.

void Node::onEnter()
{
    _transitionFinished = false;
    forEachChild(
        [](Node* child) {
            if (!child->_running)
                child->onEnter();
        },
        true);
    // Running first, so what an overriding resume() schedules is live.
    _running = true;
    resume();
}

void Node::onEnterTransitionDidFinish()
{
    _transitionFinished = true;
    forEachChild([](Node* child) { child->onEnterTransitionDidFinish(); });
}

void Node::onExitTransitionDidStart()
{
    forEachChild([](Node* child) { child->onExitTransitionDidStart(); });
}

void Node::onExit()
{
    pause();
    _running = false;
    forEachChild([](Node* child) { child->onExit(); });
}

void Node::cleanup()
{
    stopAllActions();
    unscheduleAllCallbacks();
    forEachChild([](Node* child) { child->cleanup(); });
}

void Node::pause()
{
    if (_scheduler)
        _scheduler->pauseTarget(this);
    if (_actionManager)
        _actionManager->pauseTarget(this);
    if (_eventDispatcher)
        _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::resume()
{
    if (_scheduler)
        _scheduler->resumeTarget(this);
    if (_actionManager)
        _actionManager->resumeTarget(this);
    if (_eventDispatcher)
        _eventDispatcher->resumeEventListenersForTarget(this);
}

// ---------------------------------------------------------------- drawing

bool Node::drawnElsewhere(Renderer* renderer)
{
    return _guestOf && _guestOf->guestDrawnInPicture(this, renderer);
}

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags)
{
    if (!_visible || drawnElsewhere(renderer))
        return;
    AffineTransform transform = parentTransform * getNodeToParentTransform();
    sortAllChildren();

    // Children may leave (or come) while they are drawn: the places of
    // those that leave stay, empty, until the walk is over, so it neither
    // skips nor repeats a child; one that leaves while it is drawn lives
    // until its draw is done. Those that come meanwhile are drawn from the
    // next frame on; one that leaves and comes back (a move) takes its old
    // place again, so it is drawn once this frame.
    ChildWalk walk(this);
    const size_t present = _children.size();
    size_t i = 0;
    for (; i < present; ++i) {
        Node* child = _children[i];
        if (!child)
            continue;
        if (child->_localZOrder >= 0)
            break;
        child->retain();
        child->visit(renderer, transform, parentFlags);
        child->release();
    }
    draw(renderer, transform, parentFlags);
    for (; i < present; ++i) {
        Node* child = _children[i];
        if (!child)
            continue;
        child->retain();
        child->visit(renderer, transform, parentFlags);
        child->release();
    }
}

void Node::draw(Renderer*, const AffineTransform&, uint32_t) {}

} // namespace cocos2d
