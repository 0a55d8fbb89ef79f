#pragma once
// Pairs with scene/ by design (actions move nodes, nodes run them): only the source includes it.
// Runs the actions of all nodes. Actions of a node that is not in the running
// scene are paused. Removing actions (or their node) while the manager is
// stepping is safe; removal never calls an action's stop().
#include <cstddef>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    // Retains the action and its target; starts the action on the target now.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    // Advances every running action; an action whose time is over gets stop()
    // and is removed.
    void update(float dt);
    // The shortest quiet time of the running actions (Action::quietTime);
    // infinity when none runs.
    double quietTime() const;
    // Whether a running action of the target changes where it is drawn
    // (Action::movesTarget).
    bool movesTarget(const Node* target) const;

private:
    struct Impl;
    Impl* m_impl;
};

}  // namespace eng
