/*
 * Passes a node's requests for actions, timers and components on to the objects that carry them
 * out, mostly with the node itself as the target. What is added while the node is not running is
 * handed over paused and waits for resume, which onEnter calls. The setters of the services ignore
 * null and take the node off the old service before they switch to the new one.
 */
#include "engine/actions/ActionManager.h"
#include "engine/events/EventDispatcher.h"
#include "engine/main-loop/Scheduler.h"
#include "engine/scene/node/NodeExtras.h"

namespace engine {

// Actions

Action* Node::runAction(Action* action) {
    // A null action is not added and comes back as null, so callers can pass on the result of a
    // failed creation.
    if (action) _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAction(Action* action) {
    // The node is not passed along, unlike in the calls by tag: the action alone says what is
    // removed.
    _actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    _actionManager->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    _actionManager->removeAllActionsByTag(tag, this);
}

void Node::stopAllActions() {
    _actionManager->removeAllActionsFromTarget(this);
}

Action* Node::getActionByTag(int tag) const {
    return _actionManager->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return _actionManager->getNumberOfRunningActionsInTarget(this);
}

// Timers

void Node::update(float delta) {
    // Script handler and components both live in the extras, so without these there is nothing to
    // update.
    if (!_extras) return;
    // The script's handler may release the node, whose extras are still needed for the components
    // afterwards.
    const RefPtr<Node> self(this);
    if (const int handler = _extras->updateHandler.id()) {
        ScriptEngineManager::sendEvent(ScriptEventType::Schedule, ScheduleEventData{handler, delta});
    }
    _extras->components.visit(delta);
}

void Node::scheduleUpdateWithPriority(int priority) {
    // Held for the whole call, as a subclass goes on after the script's handler may have removed the node.
    _scheduler->schedulePerFrame([this](float delta) { RefPtr<Node>(this)->update(delta); }, this, priority, !_running);
}

void Node::scheduleUpdateWithPriorityLua(int handler, int priority) {
    // Must come first, because it also clears the stored handler and would otherwise wipe out the
    // new one.
    unscheduleUpdate();
    extras().updateHandler.reset(handler);
    scheduleUpdateWithPriority(priority);
}

void Node::unscheduleUpdate() {
    _scheduler->unscheduleUpdate(this);
    if (_extras) _extras->updateHandler.reset();
}

void Node::scheduleForever(Selector selector, float interval) {
    scheduleRepeats(selector, interval, kRepeatForever, 0);
}

void Node::scheduleRepeats(Selector selector, float interval, unsigned repeat, float delay) {
    _scheduler->schedule(selector, this, interval, repeat, delay, !_running);
}

void Node::unscheduleSelector(Selector selector) {
    _scheduler->unschedule(selector, this);
}

bool Node::isSelectorScheduled(Selector selector) const {
    return _scheduler->isScheduled(selector, this);
}

// Answers false for whatever key it gets; isSelectorScheduled is the query that reaches the
// scheduler.
bool Node::isScheduled(const std::string& /*key*/) const {
    return false;  // Scripts may ask, but timers are named by their member function and never by a text.
}

void Node::unscheduleAll() {
    _scheduler->unscheduleAllForTarget(this);
}

// The services themselves

Scheduler* Node::getScheduler() const {
    return _scheduler;
}

void Node::setScheduler(Scheduler* scheduler) {
    if (!scheduler || scheduler == _scheduler) return;
    // Timers are dropped and not carried over, so whoever swaps the scheduler has to schedule them
    // again on the new one.
    unscheduleAll();
    _scheduler = scheduler;
}

ActionManager* Node::getActionManager() const {
    return _actionManager;
}

void Node::setActionManager(ActionManager* actionManager) {
    if (!actionManager || actionManager == _actionManager) return;
    const RefPtr<Node> self(this);  // The old manager may hold the last reference.
    // Has to run while _actionManager still points to the old manager; the actions do not move to
    // the new one.
    stopAllActions();
    _actionManager = actionManager;
}

EventDispatcher* Node::getEventDispatcher() const {
    return _eventDispatcher;
}

void Node::setEventDispatcher(EventDispatcher* dispatcher) {
    if (!dispatcher || dispatcher == _eventDispatcher) return;
    // Listeners registered for this node are removed from the old dispatcher and need to be added
    // again to the new one.
    _eventDispatcher->removeEventListenersForTarget(this);
    _eventDispatcher = dispatcher;
}

// Components

Component* Node::getComponent(const std::string& name) const {
    return _extras ? _extras->components.get(name) : nullptr;
}

bool Node::addComponent(Component* component) {
    // Adding is the one component call that may need to create the extras; the others treat their
    // absence as having no components.
    return extras().components.add(component);
}

bool Node::removeComponent(const std::string& name) {
    return _extras && _extras->components.remove(name);
}

bool Node::removeComponent(Component* component) {
    return _extras && _extras->components.remove(component);
}

void Node::removeAllComponents() {
    if (_extras) _extras->components.removeAll();
}

}  // namespace engine
