#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "Ref.h"

namespace cocos2d {

class Action;
class Node;

// Runs every action of every node, once a frame, in real time.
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
    struct Element {
        std::vector<Action*> actions; // retained
        bool paused = false;
    };
    std::unordered_map<const Node*, Element> _targets;
    std::vector<const Node*> _targetOrder; // targets in order of first action
    bool _updating = false;
};

} // namespace cocos2d
