#pragma once

#include <cstddef>
#include <list>
#include <unordered_map>

#include "engine/foundation/Ref.h"
#include "engine/foundation/RefPtr.h"
#include "engine/foundation/Vector.h"

namespace engine {

class Action;
class Node;

/// Holds the running actions, and their nodes, and steps them once a frame: node by node in the order in which each
/// got its first action. Every operation may be called from inside a step. Removing an action never stops it.
class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    /// Starts the action at once. `paused` counts only for a node's first action; later ones share the node's state.
    void addAction(Action* action, Node* target, bool paused);

    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);

    Action* getActionByTag(int tag, const Node* target) const;
    std::ptrdiff_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    /// Answers the nodes that were not paused before.
    Vector<Node*> pauseAllRunningActions();
    void resumeTargets(const Vector<Node*>& targets);

    /// Does nothing when called from inside a step.
    void update(float dt);

private:
    /// A node and its actions. It goes with the last of them, or at the end of its turn if it is being stepped.
    struct Entry;

    Entry* find(const Node* target) const;
    bool removeFirstTagged(int tag, Node* target);
    void removeAt(Entry& entry, std::ptrdiff_t index);
    void dropIfIdle(Entry& entry);
    void stepActions(Entry& entry, float dt);

    std::list<Entry> _entries;
    std::unordered_map<const Node*, std::list<Entry>::iterator> _entryOfTarget;

    Entry* _steppedEntry = nullptr;
    std::ptrdiff_t _steppedIndex = 0;
    Action* _steppedAction = nullptr;  ///< Null once the action has been removed by its own step.
};

}  // namespace engine
