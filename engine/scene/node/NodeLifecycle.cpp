/*
 * Takes a subtree into and out of the running state and tells callbacks, children and scripts on
 * the way. Each of the enter and exit steps calls the node's own callback first, then the
 * children, and sends the script event last. As handlers may change the tree at any point, the
 * walks compare the moment at which a child was linked with the moment at which the walk began.
 */
#include <utility>

#include "engine/actions/ActionManager.h"
#include "engine/events/EventDispatcher.h"
#include "engine/main-loop/Scheduler.h"
#include "engine/scene/node/NodeExtras.h"

namespace engine {
namespace {

/// Takes a copy, because the callback may replace itself.
void callIfSet(std::function<void()> callback) {
    if (callback) callback();
}

}  // namespace

void Node::onEnter() {
    // Keeps the node alive to the end of the method, since a callback or a child's handler may
    // drop the last other reference to it.
    const RefPtr<Node> self(this);
    // Taken before the callback, so that enterChildren can tell what was linked from then on from
    // the children that were there already.
    const Moment start = currentMoment();
    if (_extras) callIfSet(_extras->onEnter);
    _transitionFinished = false;
    enterChildren(_children, start);
    resume();
    _running = true;
    sendScriptEvent(NodeEventAction::Enter);
}

void Node::onEnterTransitionDidFinish() {
    const RefPtr<Node> self(this);
    if (_extras) callIfSet(_extras->onEnterTransitionDidFinish);
    _transitionFinished = true;
    notifyRunningChildren(_children, currentMoment(), &Node::onEnterTransitionDidFinish);
    sendScriptEvent(NodeEventAction::EnterTransitionFinish);
}

void Node::onExitTransitionDidStart() {
    const RefPtr<Node> self(this);
    if (_extras) callIfSet(_extras->onExitTransitionDidStart);
    notifyRunningChildren(_children, currentMoment(), &Node::onExitTransitionDidStart);
    sendScriptEvent(NodeEventAction::ExitTransitionStart);
}

void Node::onExit() {
    const RefPtr<Node> self(this);
    if (_extras) callIfSet(_extras->onExit);
    pause();
    _running = false;
    notifyRunningChildren(_children, currentMoment(), &Node::onExit);
    if (!_running) sendScriptEvent(NodeEventAction::Exit);  // A handler may have put it back into the scene.
}

void Node::cleanup() {
    const RefPtr<Node> self(this);
    stopAllActions();
    unscheduleAll();
    // Scripts hear of the cleanup before the children are cleaned up, whereas in onExit the
    // children come first.
    sendScriptEvent(NodeEventAction::Cleanup);
    notifyChildren(_children, currentMoment(), &Node::cleanup);
}

// Concerns this node alone; descendants are paused by their own onExit.
void Node::pause() {
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this);
}

// Also starts the actions and timers that were added while the node was not running, as those are
// handed over paused.
void Node::resume() {
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this);
}

void Node::sendScriptEvent(NodeEventAction action) {
    if (_scripted) ScriptEngineManager::sendNodeEvent(this, action);
}

void Node::setOnEnterCallback(std::function<void()> callback) {
    extras().onEnter = std::move(callback);
}

void Node::setonEnterTransitionDidFinishCallback(std::function<void()> callback) {
    extras().onEnterTransitionDidFinish = std::move(callback);
}

void Node::setonExitTransitionDidStartCallback(std::function<void()> callback) {
    extras().onExitTransitionDidStart = std::move(callback);
}

void Node::setOnExitCallback(std::function<void()> callback) {
    extras().onExit = std::move(callback);
}

// The walks. Each goes over a retaining copy of its list and passes over whatever has come or gone since it began.

Node::Moment Node::currentMoment() {
    return _moment;
}

void Node::enterChildren(const Vector<Node*>& list, Moment start) {
    // A node that is not running yet does not enter what handlers add to it, so further rounds pick that up.
    Moment firstUnseen = 0;
    // With _moment at 5, the first round takes the children linked up to 5. If a handler's changes
    // raise it to 7, the next round takes those linked at 6 or 7. A round that leaves _moment as
    // it was ends the loop.
    while (firstUnseen <= _moment && !list.empty()) {
        const Moment round = _moment;
        for (Node* child : Vector<Node*>(list)) {
            const Moment linkedAt = child->_linkedAt;
            // Such a child has had its onEnter already and must not get a second one.
            const bool enteredOnArrival = linkedAt > start && child->_running;
            if (linkedAt >= firstUnseen && keeps(child, round) && !enteredOnArrival) enterChild(child);
        }
        firstUnseen = round + 1;
    }
}

void Node::enterChild(Node* child) {
    const Moment linkedAt = child->_linkedAt;
    child->onEnter();
    // Removed before it was running, it was not exited then.
    if (child->_linkedAt != linkedAt && child->_parent != this) child->exitIfStranded();
}

void Node::exitIfStranded() {
    // Asked again before the second call, because a handler of the first may have given the node a
    // running parent.
    const auto stranded = [this] { return _running && !(_parent && _parent->_running); };
    if (stranded()) onExitTransitionDidStart();
    if (stranded()) onExit();
}

bool Node::keeps(const Node* child, Moment since) const {
    // A subclass may list nodes that it never links.
    if (child->_linkedAt == 0) return true;
    return child->_parent == this && child->_linkedAt <= since && child->_departure == Departure::None;
}

void Node::notifyChildren(const Vector<Node*>& list, Moment start, void (Node::*notification)()) {
    for (Node* child : Vector<Node*>(list)) {
        if (keeps(child, start)) (child->*notification)();
    }
}

void Node::notifyRunningChildren(const Vector<Node*>& list, Moment start, void (Node::*notification)()) {
    // onExit clears _running before it calls this, so a handler that puts the node back makes the
    // two values differ. The walk then stops, and the remaining children are not exited under a
    // node that runs again.
    const bool wasRunning = _running;
    for (Node* child : Vector<Node*>(list)) {
        if (_running != wasRunning) return;
        // The child's own state is read just before its call, so one that a sibling's handler has
        // already exited is passed over.
        if (keeps(child, start) && child->_running) (child->*notification)();
    }
}

}  // namespace engine
