#pragma once

#include <cstddef>
#include <cstdint>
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
    /// Actions that an update starts from the steps of actions it started itself. Those beyond this number wait for
    /// the next update, so that instant actions which each start the next cannot hold one frame for ever.
    static constexpr int kMostChainedStarts = 1000;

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

    /// Does nothing when called from inside a step. Actions started meanwhile are stepped in the same update, up to
    /// `kMostChainedStarts` of them in chains.
    void update(float dt);

private:
    /// A node and its actions. It goes with the last of them, or at the end of its turn if it is being stepped.
    struct Entry;

    Entry* find(const Node* target) const;
    void noteStartDuringUpdate(Entry& entry);
    /// What of the entry's list the current update steps: the actions before the first that must wait.
    std::ptrdiff_t steppable(const Entry& entry) const;
    bool removeFirstTagged(int tag, Node* target);
    void removeAt(Entry& entry, std::ptrdiff_t index);
    void dropIfIdle(Entry& entry);
    void stepActions(Entry& entry, float dt);

    std::list<Entry> _entries;
    std::unordered_map<const Node*, std::list<Entry>::iterator> _entryOfTarget;

    Entry* _steppedEntry = nullptr;
    std::ptrdiff_t _steppedIndex = 0;
    Action* _steppedAction = nullptr;  ///< Null once the action has been removed by its own step.
    bool _steppingLateStart = false;   ///< The stepped action was started during this update.
    std::uint64_t _updates = 0;
    int _chainedStarts = 0;
};

}  // namespace engine
