// Hands events to listeners in a fixed order: fixed priorities below zero
// first (lowest first), then the listeners of nodes from the node drawn on
// top down to the one drawn first, then fixed priorities of zero and
// above. Listeners may be added or removed from inside a callback: an
// event goes to the listeners that were registered when it was sent and
// are still registered when their turn comes.
#include "EventDispatcher.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "Director.h"
#include "EventListener.h"
#include "EventListenerTouch.h"
#include "EventTouch.h"
#include "Log.h"
#include "Node.h"
#include "Scene.h"
#include "Touch.h"

namespace cocos2d {

namespace {

constexpr int kListenerTypes = 5;

int indexOf(EventListener::Type type)
{
    return static_cast<int>(type);
}

EventListener::Type listenerTypeFor(Event::Type type)
{
    switch (type) {
    case Event::Type::TOUCH: return EventListener::Type::TOUCH_ONE_BY_ONE;
    case Event::Type::KEYBOARD: return EventListener::Type::KEYBOARD;
    case Event::Type::MOUSE: return EventListener::Type::MOUSE;
    case Event::Type::GAME_CONTROLLER: return EventListener::Type::GAME_CONTROLLER;
    }
    return EventListener::Type::UNKNOWN;
}

// Where a node comes in the drawing of its tree, as a path of slots from
// the root: a parent's children with negative z are drawn before it, the
// others after it, so the parent itself sits between the two groups.
// Comparing two paths lexicographically compares drawing order.
void drawOrderKey(Node* node, std::vector<int>& key)
{
    key.clear();
    node->sortAllChildren();
    int below = 0;
    for (Node* child : node->getChildren()) {
        if (child->getLocalZOrder() < 0)
            ++below;
    }
    key.push_back(below);
    for (Node* child = node, *parent = node->getParent(); parent; child = parent, parent = parent->getParent()) {
        parent->sortAllChildren();
        const auto siblings = parent->getChildren();
        int index = static_cast<int>(std::distance(siblings.begin(), std::find(siblings.begin(), siblings.end(), child)));
        key.push_back(child->getLocalZOrder() < 0 ? index : index + 1);
    }
    std::reverse(key.begin(), key.end());
}

} // namespace

struct EventDispatcher::Impl {
    // Per listener type: fixed-priority listeners kept sorted by priority
    // (then order of addition) and node listeners in order of addition.
    // Each holds one reference.
    std::vector<EventListener*> fixed[kListenerTypes];
    std::vector<EventListener*> sceneGraph[kListenerTypes];
    std::unordered_map<Node*, std::vector<EventListener*>> byNode;

    // Reused between dispatches; one set per nesting level, since a
    // callback may send another event.
    struct Scratch {
        std::vector<EventListener*> order;
        std::vector<std::pair<std::vector<int>, EventListener*>> keyed;
    };
    std::vector<Scratch> scratch;
    int depth = 0;

    void collect(EventListener::Type type, Scratch& s);
    void setPaused(Node* target, bool paused, bool recursive);
    // Marks a listener as added (and takes a reference); false when it
    // can't be.
    bool enroll(EventListener* listener, Node* node, int fixedPriority);
    // Marks it as no longer added and drops the reference.
    static void dismiss(EventListener* listener);
    static bool canHear(const EventListener* listener);
};

bool EventDispatcher::Impl::canHear(const EventListener* listener)
{
    if (!listener->_registered || !listener->_enabled || listener->_paused)
        return false;
    Node* node = listener->_node;
    if (!node)
        return true;
    if (!node->isRunning())
        return false;
    // Only the scene on screen hears input, not one left running under it.
    Node* root = node;
    while (root->getParent())
        root = root->getParent();
    Node* running = Director::getInstance()->getRunningScene();
    return running == nullptr || root == running;
}

bool EventDispatcher::Impl::enroll(EventListener* listener, Node* node, int fixedPriority)
{
    if (!listener || listener->getType() == EventListener::Type::UNKNOWN) {
        log("EventDispatcher: no listener to add");
        return false;
    }
    if (listener->_registered) {
        log("EventDispatcher: listener added twice; the second add is ignored");
        return false;
    }
    listener->retain();
    listener->_registered = true;
    listener->_paused = false;
    listener->_node = node;
    listener->_fixedPriority = fixedPriority;
    return true;
}

void EventDispatcher::Impl::dismiss(EventListener* listener)
{
    listener->_registered = false;
    listener->_node = nullptr;
    listener->_paused = false;
    if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE)
        static_cast<EventListenerTouchOneByOne*>(listener)->_claimedTouches.clear();
    listener->release();
}

void EventDispatcher::Impl::setPaused(Node* target, bool paused, bool recursive)
{
    if (!target)
        return;
    auto it = byNode.find(target);
    if (it != byNode.end()) {
        for (EventListener* listener : it->second)
            listener->_paused = paused;
    }
    if (recursive) {
        for (Node* child : target->getChildren())
            setPaused(child, paused, true);
    }
}

void EventDispatcher::Impl::collect(EventListener::Type type, Scratch& s)
{
    const int t = indexOf(type);
    s.order.clear();
    auto& fixedList = fixed[t];
    auto firstNonNegative = std::find_if(fixedList.begin(), fixedList.end(),
                                         [](EventListener* l) { return l->_fixedPriority >= 0; });
    s.order.insert(s.order.end(), fixedList.begin(), firstNonNegative);

    size_t used = 0;
    for (EventListener* listener : sceneGraph[t]) {
        if (!canHear(listener))
            continue;
        if (s.keyed.size() <= used)
            s.keyed.emplace_back();
        drawOrderKey(listener->_node, s.keyed[used].first);
        s.keyed[used].second = listener;
        ++used;
    }
    // Top of the drawing first; a node's own listeners in order of addition.
    std::stable_sort(s.keyed.begin(), s.keyed.begin() + used,
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = 0; i < used; ++i)
        s.order.push_back(s.keyed[i].second);

    s.order.insert(s.order.end(), firstNonNegative, fixedList.end());
    for (EventListener* listener : s.order)
        listener->retain();
}

EventDispatcher::EventDispatcher() : _impl(new Impl) {}

EventDispatcher::~EventDispatcher()
{
    removeAllEventListeners();
    delete _impl;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    if (!node) {
        log("EventDispatcher: a node listener needs a node");
        return;
    }
    if (_impl->enroll(listener, node, 0)) {
        _impl->sceneGraph[indexOf(listener->getType())].push_back(listener);
        _impl->byNode[node].push_back(listener);
    }
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority)
{
    if (_impl->enroll(listener, nullptr, fixedPriority)) {
        auto& list = _impl->fixed[indexOf(listener->getType())];
        auto at = std::upper_bound(list.begin(), list.end(), fixedPriority,
                                   [](int priority, EventListener* l) { return priority < l->_fixedPriority; });
        list.insert(at, listener);
    }
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (!listener || !listener->_registered)
        return;
    const int t = indexOf(listener->getType());
    auto& list = listener->_node ? _impl->sceneGraph[t] : _impl->fixed[t];
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
    if (Node* node = listener->_node) {
        auto it = _impl->byNode.find(node);
        if (it != _impl->byNode.end()) {
            auto& own = it->second;
            own.erase(std::remove(own.begin(), own.end(), listener), own.end());
            if (own.empty())
                _impl->byNode.erase(it);
        }
    }
    Impl::dismiss(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive)
{
    if (!target)
        return;
    auto it = _impl->byNode.find(target);
    if (it != _impl->byNode.end()) {
        std::vector<EventListener*> own = it->second;
        for (EventListener* listener : own)
            removeEventListener(listener);
    }
    if (recursive) {
        for (Node* child : target->getChildren())
            removeEventListenersForTarget(child, true);
    }
}

void EventDispatcher::removeAllEventListeners()
{
    for (int t = 0; t < kListenerTypes; ++t) {
        for (auto* list : {&_impl->fixed[t], &_impl->sceneGraph[t]}) {
            std::vector<EventListener*> all;
            all.swap(*list);
            for (EventListener* listener : all)
                Impl::dismiss(listener);
        }
    }
    _impl->byNode.clear();
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive)
{
    _impl->setPaused(target, true, recursive);
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive)
{
    _impl->setPaused(target, false, recursive);
}

void EventDispatcher::dispatchEvent(Event* event)
{
    if (!_enabled || !event)
        return;
    const EventListener::Type type = listenerTypeFor(event->getType());
    const int t = indexOf(type);
    if (_impl->fixed[t].empty() && _impl->sceneGraph[t].empty())
        return;

    if (static_cast<int>(_impl->scratch.size()) <= _impl->depth)
        _impl->scratch.emplace_back();
    // The scratch vector may move when a nested dispatch grows the pool,
    // so the order is swapped out for the duration of this dispatch.
    std::vector<EventListener*> order;
    _impl->collect(type, _impl->scratch[_impl->depth]);
    order.swap(_impl->scratch[_impl->depth].order);
    ++_impl->depth;

    if (type == EventListener::Type::TOUCH_ONE_BY_ONE) {
        dispatchTouchEvent(static_cast<EventTouch*>(event), order);
    } else {
        for (EventListener* listener : order) {
            if (!Impl::canHear(listener))
                continue;
            event->_currentTarget = listener->_node;
            listener->onEvent(event);
            if (event->isStopped())
                break;
        }
    }
    event->_currentTarget = nullptr;

    --_impl->depth;
    for (EventListener* listener : order)
        listener->release();
    order.clear();
    order.swap(_impl->scratch[_impl->depth].order);
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event, const std::vector<EventListener*>& order)
{
    const EventTouch::EventCode code = event->getEventCode();
    for (Touch* touch : event->getTouches()) {
        const int id = touch->getID();
        for (EventListener* base : order) {
            auto* listener = static_cast<EventListenerTouchOneByOne*>(base);
            auto& claims = listener->_claimedTouches;
            bool claimed = false;
            if (code == EventTouch::EventCode::BEGAN) {
                if (!Impl::canHear(listener))
                    continue;
                claims.erase(std::remove(claims.begin(), claims.end(), id), claims.end());
                if (listener->onTouchBegan) {
                    event->_currentTarget = listener->_node;
                    claimed = listener->onTouchBegan(touch, event);
                    if (claimed && listener->_registered)
                        claims.push_back(id);
                }
            } else {
                auto it = std::find(claims.begin(), claims.end(), id);
                if (it == claims.end())
                    continue;
                claimed = true;
                const bool ends = code != EventTouch::EventCode::MOVED;
                if (ends)
                    claims.erase(it);
                if (!Impl::canHear(listener))
                    continue;
                const auto& callback = code == EventTouch::EventCode::MOVED   ? listener->onTouchMoved
                                       : code == EventTouch::EventCode::ENDED ? listener->onTouchEnded
                                                                              : listener->onTouchCancelled;
                if (callback) {
                    event->_currentTarget = listener->_node;
                    callback(touch, event);
                }
            }
            if (event->isStopped())
                return;
            if (claimed && listener->_swallowTouches)
                break;
        }
    }
}

} // namespace cocos2d
