#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <utility>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace engine {

// Releasing an action or a node runs destructors that call back into the manager, so every function here puts the
// tables in order first and lets go of the objects last.

namespace {

constexpr std::ptrdiff_t kNowhere = PTRDIFF_MAX;

/// Moves a place in a list down past a removed entry.
void closeUp(std::ptrdiff_t& place, std::ptrdiff_t removed) {
    if (place != kNowhere && removed < place) --place;
}

}  // namespace

struct ActionManager::Entry {
    RefPtr<Node> target;
    Vector<Action*> actions;
    bool paused;

    // Places in the list that count only for the update numbered `markedIn`.
    std::uint64_t markedIn = 0;
    std::ptrdiff_t lateFrom = kNowhere;  ///< The first action that this update started.
    std::ptrdiff_t heldFrom = kNowhere;  ///< The first action that waits for the next update.
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target || target->isBeingDestroyed()) return;

    Entry* entry = find(target);
    if (!entry) {
        const auto position = _entries.insert(_entries.end(), Entry{target, {}, paused});
        _entryOfTarget.emplace(target, position);
        entry = &*position;
    }
    entry->actions.pushBack(action);
    if (_steppedEntry) noteStartDuringUpdate(*entry);
    RefPtr<Action>(action)->startWithTarget(target);
}

void ActionManager::noteStartDuringUpdate(Entry& entry) {
    if (entry.markedIn != _updates) {
        entry.markedIn = _updates;
        entry.lateFrom = entry.heldFrom = kNowhere;
    }
    const std::ptrdiff_t index = std::ssize(entry.actions) - 1;
    entry.lateFrom = std::min(entry.lateFrom, index);
    if (_steppingLateStart && ++_chainedStarts > kMostChainedStarts) entry.heldFrom = std::min(entry.heldFrom, index);
}

std::ptrdiff_t ActionManager::steppable(const Entry& entry) const {
    const std::ptrdiff_t count = std::ssize(entry.actions);
    return entry.markedIn == _updates ? std::min(count, entry.heldFrom) : count;
}

void ActionManager::removeAllActions() {
    Vector<Node*> targets;
    for (const Entry& entry : _entries)
        targets.pushBack(entry.target);
    for (Node* target : targets)
        removeAllActionsFromTarget(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* entry = find(target);
    if (!entry) return;

    // The stepped index stays, so that an action which replaces itself is not stepped again and again in one frame.
    if (entry == _steppedEntry) _steppedAction = nullptr;
    for (std::ptrdiff_t* place : {&entry->lateFrom, &entry->heldFrom}) {
        if (*place != kNowhere) *place = 0;
    }
    const Vector<Action*> removed = std::exchange(entry->actions, {});
    dropIfIdle(*entry);
}

void ActionManager::removeAction(Action* action) {
    Entry* entry = action ? find(action->getOriginalTarget()) : nullptr;
    if (const auto index = entry ? entry->actions.getIndex(action) : -1; index >= 0) removeAt(*entry, index);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    removeFirstTagged(tag, target);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    while (removeFirstTagged(tag, target)) {
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const Entry* entry = find(target)) {
        for (Action* action : entry->actions) {
            if (action->getTag() == tag) return action;
        }
    }
    return nullptr;
}

std::ptrdiff_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Entry* entry = find(target);
    return entry ? std::ssize(entry->actions) : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = false;
}

Vector<Node*> ActionManager::pauseAllRunningActions() {
    Vector<Node*> targets;
    for (Entry& entry : _entries) {
        if (!std::exchange(entry.paused, true)) targets.pushBack(entry.target);
    }
    return targets;
}

void ActionManager::resumeTargets(const Vector<Node*>& targets) {
    for (Node* target : targets)
        resumeTarget(target);
}

void ActionManager::update(float dt) {
    if (_steppedEntry) return;

    const RefPtr<ActionManager> keepAlive(this);
    ++_updates;
    _chainedStarts = 0;
    for (auto entry = _entries.begin(); entry != _entries.end();) {
        _steppedEntry = &*entry;
        if (!entry->paused) stepActions(*entry, dt);
        if (entry->actions.empty()) {
            // The entry keeps our place in the list while the node's destructor takes others out.
            _entryOfTarget.erase(entry->target);
            entry->target.reset();
            entry = _entries.erase(entry);
        } else {
            ++entry;
        }
    }
    _steppedEntry = nullptr;
}

void ActionManager::stepActions(Entry& entry, float dt) {
    for (_steppedIndex = 0; _steppedIndex < steppable(entry); ++_steppedIndex) {
        const RefPtr<Action> action = entry.actions[_steppedIndex];
        _steppedAction = action;
        _steppingLateStart = entry.markedIn == _updates && _steppedIndex >= entry.lateFrom;
        action->step(dt);
        if (_steppedAction && action->isDone()) {
            action->stop();
            if (_steppedAction) removeAt(entry, _steppedIndex);
        }
    }
    _steppedAction = nullptr;
    _steppingLateStart = false;
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    const auto found = _entryOfTarget.find(target);
    return found == _entryOfTarget.end() ? nullptr : &*found->second;
}

bool ActionManager::removeFirstTagged(int tag, Node* target) {
    Entry* entry = find(target);
    if (!entry) return false;

    const auto found = std::ranges::find_if(entry->actions, [&](const Action* action) {
        return action->getTag() == tag && action->getOriginalTarget() == target;
    });
    if (found == entry->actions.end()) return false;
    removeAt(*entry, found - entry->actions.begin());
    return true;
}

void ActionManager::removeAt(Entry& entry, std::ptrdiff_t index) {
    const RefPtr<Action> removed = entry.actions[index];
    entry.actions.erase(index);
    closeUp(entry.lateFrom, index);
    closeUp(entry.heldFrom, index);
    if (&entry == _steppedEntry) {
        if (removed == _steppedAction) _steppedAction = nullptr;
        if (index <= _steppedIndex) --_steppedIndex;
    }
    dropIfIdle(entry);
}

void ActionManager::dropIfIdle(Entry& entry) {
    if (!entry.actions.empty() || &entry == _steppedEntry) return;
    const RefPtr<Node> target = std::move(entry.target);
    _entries.erase(_entryOfTarget.extract(target).mapped());
}

}  // namespace engine
