#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Ref.h"

namespace cocos2d {

class Action;
class Node;

// Runs every action of every node, once a frame, in real time. Actions and
// their targets are retained while the actions run, so a node removed (even
// by its own action) is never touched after it is freed. Actions added or
// removed during an update are safe: one added then first steps in the
// next update; a finished action is removed after its last step.
class ActionManager : public Ref {
public:
    ActionManager() = default;
    ~ActionManager() override;

    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct Entry {
        Action* action;   // retained; null once removed during an update
        uint64_t addedIn; // the update in which it was added (0: outside one)
    };
    struct Element {
        Node* target = nullptr; // retained while it has actions
        std::vector<Entry> actions;
        bool paused = false;
        bool alive = true;
        bool hasHoles = false;
    };

    Element* find(const Node* target) const;
    void removeEntry(Element* element, size_t index, std::vector<Ref*>& released);
    void dropElement(Element* element, std::vector<Ref*>& released);
    void compactElement(Element* element);
    void compactElements();
    void sweepIfMany();

    std::unordered_map<const Node*, Element*> _targets;
    std::vector<std::unique_ptr<Element>> _elements; // in order of first action
    size_t _deadElements = 0;
    uint64_t _updateSerial = 0; // counts updates; actions added during one wait for the next
    bool _updating = false;
    std::vector<Ref*> _spare; // kept between updates so releasing allocates nothing
};

} // namespace cocos2d
