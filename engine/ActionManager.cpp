/*
 * Steps the running actions of each node and lets go of them once they finish or are removed.
 * _elements owns the per-node records, and _targets finds a node's live record. A removal first
 * puts the lists and the map right while gathering the dropped pointers in a released vector;
 * releaseAll comes last, because it can run destructors that call back in. During an update,
 * removed actions become null holes and emptied records are only marked dead, so the loop's
 * indexes keep their meaning until a later compaction.
 */
#include "ActionManager.h"

#include <algorithm>

#include "Action.h"
#include "Node.h"

namespace cocos2d {

namespace {
void releaseAll(std::vector<Ref*>& refs)
{
    // Releasing may free nodes whose destructors call back into the
    // manager; by now its books are in order.
    for (Ref* ref : refs)
        ref->release();
    refs.clear();
}
} // namespace

ActionManager::~ActionManager()
{
    // With the flag down, removeAllActions also frees the records instead of leaving them for the
    // end of an update.
    _updating = false;
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target) const
{
    auto it = _targets.find(target);
    return it == _targets.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target)
        return;
    Element* element = find(target);
    if (!element) {
        // Each Element is its own heap object, so the raw pointers in _targets stay valid when
        // _elements reallocates.
        auto fresh = std::make_unique<Element>();
        element = fresh.get();
        element->target = target;
        // The paused argument counts only when a record is made; a node already listed keeps its
        // current state.
        element->paused = paused;
        target->retain();
        _elements.push_back(std::move(fresh));
        _targets.emplace(target, element);
    } else {
        for (const Entry& entry : element->actions) {
            if (entry.action == action)
                return; // already running on this node
        }
    }
    action->retain();
    // An action added during update 5 is stamped 5 and fails that update's serial test; one added
    // after it is also stamped 5, but steps in update 6.
    element->actions.push_back(Entry{action, _updateSerial});
    action->startWithTarget(target);
}

// Moves the action's reference into released for the caller to give up later. The element may be
// dead on return, with its list emptied.
void ActionManager::removeEntry(Element* element, size_t index, std::vector<Ref*>& released)
{
    released.push_back(element->actions[index].action);
    if (_updating) {
        element->actions[index].action = nullptr;
        element->hasHoles = true;
    } else {
        element->actions.erase(element->actions.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // Checking the list's size is not enough here, as it may consist of nothing but holes.
    bool empty = true;
    for (const Entry& entry : element->actions) {
        if (entry.action) {
            empty = false;
            break;
        }
    }
    if (empty)
        dropElement(element, released);
}

// Hands over the references to the target and the remaining actions. The record itself stays
// allocated until compactElements, so callers can still read alive, and a second call does
// nothing, so no reference is given up twice.
void ActionManager::dropElement(Element* element, std::vector<Ref*>& released)
{
    if (!element->alive)
        return;
    element->alive = false;
    _targets.erase(element->target);
    for (Entry& entry : element->actions) {
        if (entry.action)
            released.push_back(entry.action);
        entry.action = nullptr;
    }
    element->actions.clear();
    released.push_back(element->target);
    ++_deadElements;
}

// With 33 dead records out of 65 it sweeps (66 > 65); with 33 out of 66 it waits. Callers must not
// use a dead Element pointer after this call.
void ActionManager::sweepIfMany()
{
    // Dead elements are swept at the end of an update, or outside one once
    // they are many, so that mass clean-ups stay linear.
    if (!_updating && _deadElements > 32 && _deadElements * 2 > _elements.size())
        compactElements();
}

void ActionManager::compactElement(Element* element)
{
    if (!element->hasHoles)
        return;
    auto& actions = element->actions;
    actions.erase(std::remove_if(actions.begin(), actions.end(), [](const Entry& e) { return !e.action; }),
                  actions.end());
    element->hasHoles = false;
}

void ActionManager::compactElements()
{
    if (_deadElements == 0)
        return;
    _elements.erase(std::remove_if(_elements.begin(), _elements.end(),
                                   [](const std::unique_ptr<Element>& e) { return !e->alive; }),
                    _elements.end());
    _deadElements = 0;
}

// dropElement calls no outside code, so _elements cannot grow under the range loop; the releases
// that might add to it come afterwards.
void ActionManager::removeAllActions()
{
    std::vector<Ref*> released;
    for (auto& element : _elements)
        dropElement(element.get(), released);
    if (!_updating)
        compactElements();
    releaseAll(released);
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    Element* element = find(target);
    if (!element)
        return;
    std::vector<Ref*> released;
    dropElement(element, released);
    sweepIfMany();
    releaseAll(released);
}

void ActionManager::removeAction(Action* action)
{
    if (!action)
        return;
    // Returns straight after releasing, because the sweep may have freed the element.
    auto removeFrom = [this, action](Element* element) {
        for (size_t i = 0; i < element->actions.size(); ++i) {
            if (element->actions[i].action == action) {
                std::vector<Ref*> released;
                removeEntry(element, i, released);
                sweepIfMany();
                releaseAll(released);
                return true;
            }
        }
        return false;
    };
    // The action's own target is the quick guess; if the action isn't listed there, every live
    // record is searched.
    if (Element* element = find(action->getOriginalTarget())) {
        if (removeFrom(element))
            return;
    }
    for (size_t e = 0; e < _elements.size(); ++e) {
        Element* element = _elements[e].get();
        if (element->alive && removeFrom(element))
            return;
    }
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    Element* element = find(target);
    if (!element)
        return;
    for (size_t i = 0; i < element->actions.size(); ++i) {
        Action* action = element->actions[i].action;
        if (action && action->getTag() == tag) {
            std::vector<Ref*> released;
            removeEntry(element, i, released);
            sweepIfMany();
            releaseAll(released);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target)
{
    Element* element = find(target);
    if (!element)
        return;
    std::vector<Ref*> released;
    for (size_t i = 0; element->alive && i < element->actions.size();) {
        Action* action = element->actions[i].action;
        if (action && action->getTag() == tag) {
            // Outside an update the erase moves the next entry into slot i, so i stays. If the
            // last action goes, the list is cleared and the alive test ends the loop.
            const size_t before = element->actions.size();
            removeEntry(element, i, released);
            if (element->actions.size() == before)
                ++i; // left a hole (during an update)
        } else {
            ++i;
        }
    }
    sweepIfMany();
    releaseAll(released);
}

// The caller gets a borrowed pointer, with no extra retain.
Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    if (const Element* element = find(target)) {
        for (const Entry& entry : element->actions) {
            if (entry.action && entry.action->getTag() == tag)
                return entry.action;
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    const Element* element = find(target);
    if (!element)
        return 0;
    return static_cast<size_t>(std::count_if(element->actions.begin(), element->actions.end(),
                                             [](const Entry& e) { return e.action != nullptr; }));
}

// Pausing a node from one of its own actions also holds back its remaining actions in the same
// update.
void ActionManager::pauseTarget(Node* target)
{
    if (Element* element = find(target))
        element->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    if (Element* element = find(target))
        element->paused = false;
}

void ActionManager::update(float dt)
{
    if (_updating)
        return; // an update from inside an action's step is ignored
    _updating = true;
    const uint64_t serial = ++_updateSerial;
    std::vector<Ref*> released;
    // Borrows the spare vector's capacity and gives it back at the end.
    released.swap(_spare);

    // Elements added during the loop are appended and visited, but their
    // actions carry this update's serial and wait for the next one.
    for (size_t e = 0; e < _elements.size(); ++e) {
        Element* element = _elements[e].get();
        if (!element->alive || element->paused)
            continue;
        Node* target = element->target;
        // A step may drop this element and with it the manager's reference, so the target is held
        // until the node's loop is over.
        target->retain();
        for (size_t i = 0; i < element->actions.size() && element->alive && !element->paused; ++i) {
            Action* action = element->actions[i].action;
            if (!action || element->actions[i].addedIn >= serial)
                continue;
            action->retain();
            action->step(dt);
            // alive must be tested first: a dropped element has an empty list, and index i would
            // be out of range. Comparing the pointer shows whether the step removed the action.
            if (element->alive && element->actions[i].action == action && action->isDone()) {
                action->stop();
                // stop() can call back into the manager too, so the same test is repeated.
                if (element->alive && element->actions[i].action == action)
                    removeEntry(element, i, released);
            }
            released.push_back(action);
        }
        if (element->alive)
            compactElement(element);
        released.push_back(target);
        // _updating is still set, so removals triggered by these releases cannot shift _elements
        // under index e.
        releaseAll(released);
    }
    compactElements();
    _updating = false;
    _spare.swap(released);
}

} // namespace cocos2d
