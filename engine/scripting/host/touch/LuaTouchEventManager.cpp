/*
 * Takes touches from one listener and passes them to script wrappers. The first finger down picks
 * the targets from the touchable list; later events go to these until the last finger lifts or a
 * cancel clears them. Scripts run in the middle of this and may change the lists, so loops that
 * call them work on copies, and removals from the touchable list wait for the outermost `onTouch`
 * to finish.
 */
#include "engine/scripting/host/touch/LuaTouchEventManager.h"

#include <algorithm>
#include <unordered_map>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouch.h"
#include "engine/events/Touch.h"
#include "engine/main-loop/Director.h"
#include "engine/scene/NodeUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scripting/host/touch/LuaNodeManager.h"

namespace engine {
namespace {

/// Before the listeners of the scene graph.
constexpr int kListenerPriority = -1;

/// Holds the reference that the manager is born with.
LuaTouchEventManager* instance = nullptr;

/// The wrappers from the outermost ancestor's down to the target's own.
Vector<LuaEventNode*> pathTo(LuaEventNode* target) {
    Vector<LuaEventNode*> path;
    for (LuaEventNode* wrapper = target; wrapper; wrapper = wrapper->getParentEventNode()) {
        path.insert(0, wrapper);
    }
    return path;
}

bool letsTouchesIn(const LuaEventNode* wrapper) {
    return wrapper->isRunning() && wrapper->isVisible() && wrapper->isTouchCaptureEnabled();
}

/// Appends the nodes that have a wrapper, in the order in which a visit draws them.
void collectWrapped(const Node& node, std::vector<const Node*>& wrapped) {
    const Vector<Node*>& children = node.getChildren();
    std::size_t next = 0;
    // Children with a negative local order are drawn behind their parent and so come before it.
    // The split relies on children sorted by that order.
    for (; next < children.size() && children[next]->getLocalZOrder() < 0; ++next) {
        collectWrapped(*children[next], wrapped);
    }
    if (LuaNodeManager::findWrapperOf(&node)) wrapped.push_back(&node);
    for (; next < children.size(); ++next) {
        collectWrapped(*children[next], wrapped);
    }
}

}  // namespace

bool LuaTouchEventManager::LuaTouchTargetNode::send(LuaEventNode& receiver, EventCode code, const Touch& touch,
                                                    Phase phase) const {
    return oneByOne ? receiver.executeTouchEvent(code, touch, phase) : receiver.executeTouchesEvent(code, touch, phase);
}

LuaTouchEventManager* LuaTouchEventManager::getInstance() {
    if (!instance) instance = new LuaTouchEventManager;
    return instance;
}

LuaTouchEventManager* LuaTouchEventManager::getExistingInstance() {
    return instance;
}

LuaTouchEventManager::LuaTouchEventManager()
    : _dispatcher(Director::getInstance()->getEventDispatcher()), _listener(EventListenerTouchOneByOne::create()) {
    _listener->onTouchBegan = [this](Touch* touch, Event*) {
        onTouch(EventCode::Began, *touch);
        // True claims the touch, without which the dispatcher would not send its later events
        // here.
        return true;
    };
    _listener->onTouchMoved = [this](Touch* touch, Event*) { onTouch(EventCode::Moved, *touch); };
    _listener->onTouchEnded = [this](Touch* touch, Event*) { onTouch(EventCode::Ended, *touch); };
    _listener->onTouchCancelled = [this](Touch* touch, Event*) { onTouch(EventCode::Cancelled, *touch); };
    _dispatcher->addEventListenerWithFixedPriority(_listener, kListenerPriority);
}

LuaTouchEventManager::~LuaTouchEventManager() {
    // The callbacks hold a bare `this`, so the listener must leave the dispatcher before the
    // manager is gone.
    _dispatcher->removeEventListener(_listener);
}

void LuaTouchEventManager::addTouchableNode(LuaEventNode* wrapper) {
    // Detached wrappers are refused, and a wrapper is listed once however often it is added.
    if (wrapper->getNode() && !_touchableNodes.contains(wrapper)) _touchableNodes.pushBack(wrapper);
}

void LuaTouchEventManager::removeTouchableNode(LuaEventNode* wrapper) {
    if (_dispatching) return;
    _touchableNodes.eraseObject(wrapper);
    endIfIdle();
}

void LuaTouchEventManager::endIfIdle() {
    // Clears `instance` before the release, which may destroy this object. Nothing may touch a
    // member after it.
    if (_touchableNodes.empty() && instance == this) std::exchange(instance, nullptr)->release();
}

void LuaTouchEventManager::onTouch(EventCode code, const Touch& touch) {
    // Keeps the manager alive to the end of this method, though a script or `endIfIdle` may give
    // up the other reference.
    const RefPtr<Ref> self = this;
    // A script can set off another touch event from within a dispatch. The inner call then leaves
    // the flag and the sweep to the outer one.
    const bool nested = std::exchange(_dispatching, true);
    followTouch(code, touch);
    if (nested) return;

    _dispatching = false;
    // Runs backwards, so that an erase does not shift entries still to be checked. Detached
    // wrappers go too, as they count as not enabled.
    for (std::size_t i = _touchableNodes.size(); i-- > 0;) {
        if (!_touchableNodes[i]->isTouchEnabled()) _touchableNodes.erase(i);
    }
    endIfIdle();
}

void LuaTouchEventManager::followTouch(EventCode code, const Touch& touch) {
    if (code == EventCode::Began) {
        _touchingIds.insert(touch.getID());
        // A second finger is `Added` only if there are targets. If the first one hit nothing, the
        // second starts a new search.
        return _targets.empty() ? findTargets(touch) : dispatchToTargets(EventCode::Added, touch);
    }
    if (code == EventCode::Ended) {
        _touchingIds.erase(touch.getID());
        // With fingers 0 and 1 down, lifting 0 leaves one and is sent as `Removed`; lifting 1 then
        // leaves none and stays `Ended`.
        if (!_touchingIds.empty()) code = EventCode::Removed;
    }
    dispatchToTargets(code, touch);
    if (code == EventCode::Ended || code == EventCode::Cancelled) {
        _targets.clear();
        _touchingIds.clear();
    }
}

void LuaTouchEventManager::findTargets(const Touch& touch) {
    sortTouchableNodes();
    for (LuaEventNode* wrapper : Vector<LuaEventNode*>(_touchableNodes)) {
        const Vector<LuaEventNode*> path = pathTo(wrapper);
        // One ancestor that is hidden, not running or closed to capture rules the wrapper out
        // before any script is called.
        if (!std::ranges::all_of(path, letsTouchesIn)) continue;
        if (!utils::getCascadeBoundingBox(wrapper->getNode()).containsPoint(touch.getLocation())) continue;

        const LuaTouchTargetNode target{wrapper, wrapper->getTouchMode() != LuaEventNode::kAllAtOnce, touch.getID()};
        const auto letsThrough = [&](LuaEventNode* above) {
            // For a one-by-one target the first false answer on the path ends the offer. For
            // all-at-once the answer has no effect, but the event is still sent because the call
            // comes first.
            return target.send(*above, EventCode::Began, touch, Phase::Capturing) || !target.oneByOne;
        };
        if (!std::ranges::all_of(path, letsThrough)) continue;
        target.send(*wrapper, EventCode::Began, touch, Phase::Targeting);
        _targets.push_back(target);
        if (wrapper->isTouchSwallowEnabled()) return;
    }
}

void LuaTouchEventManager::sortTouchableNodes() {
    const Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    std::vector<const Node*> drawn;
    collectWrapped(*scene, drawn);
    // Global order decides first; the stable sort keeps the order of the visit among equals.
    std::ranges::stable_sort(drawn, {}, &Node::getGlobalZOrder);

    std::unordered_map<unsigned, int> ranks;  // A node outside the scene has 0.
    int rank = 0;
    for (const Node* node : drawn) {
        ranks[node->getObjectId()] = ++rank;
    }
    // The greatest rank comes first. If A is drawn before B, they get 1 and 2, and B is offered
    // the touch before A.
    std::ranges::stable_sort(_touchableNodes, std::greater(),
                             [&](const LuaEventNode* wrapper) { return ranks[wrapper->getNodeId()]; });
}

void LuaTouchEventManager::dispatchToTargets(EventCode code, const Touch& touch) {
    for (const LuaTouchTargetNode& target : std::vector(_targets)) {
        if (dispatchTo(target, code, touch)) continue;
        // Looks the wrapper up again instead of using a position, since the script may have
        // changed `_targets` during the call.
        std::erase_if(_targets, [&](const LuaTouchTargetNode& other) { return other.wrapper == target.wrapper; });
    }
}

bool LuaTouchEventManager::dispatchTo(const LuaTouchTargetNode& target, EventCode code, const Touch& touch) {
    // A target that has left the running scene is dropped without a closing event.
    if (!target.wrapper->isRunning()) return false;
    // Another finger does not concern a one-by-one target, which keeps following its own.
    if (target.oneByOne && (target.touchId != touch.getID() || code == EventCode::Added)) return true;

    // To a target that follows one finger, its lifting is the end, whatever other fingers do.
    const bool endsEarly = target.oneByOne && code == EventCode::Removed;
    if (endsEarly) code = EventCode::Ended;
    // The path is built afresh for each event, so a node moved to another parent reports to its
    // new ancestors. Unlike at the beginning, their answers stop nothing.
    for (LuaEventNode* above : pathTo(target.wrapper)) {
        target.send(*above, code, touch, Phase::Capturing);
    }
    target.send(*target.wrapper, code, touch, Phase::Targeting);
    // False makes the caller drop the target, so it gets no second `Ended` when the last finger
    // lifts.
    return !endsEarly;
}

}  // namespace engine
