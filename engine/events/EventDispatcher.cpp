/*
 * Delivers events to listeners, and keeps the listeners in order while callbacks add, remove or
 * dispatch more. Listeners are filed by id, with those of a fixed priority apart from those bound
 * to a node; a second map finds them by node. During a dispatch, new listeners wait in _waiting,
 * and removed ones leave an empty slot and stay alive in _removed until the outermost dispatch
 * ends. Walk sorts the lists of one id before the first callback and pins them until the last. A
 * change to the scene raises _sceneVersion, which makes the next walk rank the nodes again.
 */
#include "engine/events/EventDispatcher.h"

#include <algorithm>
#include <utility>

#include "engine/events/EventListenerAcceleration.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerFocus.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerMouse.h"
#include "engine/events/EventListenerTouch.h"
#include "engine/main-loop/Director.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Custom events are looked up by their own name, the others by a constant per type. Touch events
// do not come here, because dispatchEvent sends them to dispatchTouchEvent, so the default serves
// the game controller.
const std::string& listenerIdForEvent(const Event& event) {
    static const std::string kKeyboard = EventListenerKeyboard::kListenerId;
    static const std::string kAcceleration = EventListenerAcceleration::kListenerId;
    static const std::string kMouse = EventListenerMouse::kListenerId;
    static const std::string kFocus = EventListenerFocus::kListenerId;
    static const std::string kController = "__cc_controller";
    switch (event.getType()) {
        case Event::Type::Keyboard: return kKeyboard;
        case Event::Type::Acceleration: return kAcceleration;
        case Event::Type::Mouse: return kMouse;
        case Event::Type::Focus: return kFocus;
        case Event::Type::Custom: return static_cast<const EventCustom&>(event).getEventName();
        default: return kController;
    }
}

/// Calls `action` for the node and, if asked, for each of its descendants.
template <typename Action>
void forSubtree(Node* node, bool recursive, const Action& action) {
    if (!node) return;
    // A copy: releasing a listener can change the tree.
    const Vector<Node*> children = recursive ? node->getChildren() : Vector<Node*>();
    action(node);
    for (Node* child : children) {
        forSubtree(child, true, action);
    }
}

}  // namespace

// Lists

void EventDispatcher::ListenerList::append(EventListener* listener) {
    // The listener remembers its slot, which lets take find it without a search. Whatever moves
    // the slots must therefore renumber them, as closeGaps does.
    listener->_slot = slots.size();
    slots.emplace_back(listener);
    ++count;
}

// Leaves an empty slot instead of closing up, so a walk over the list keeps its place. From here
// on, count can be lower than the number of slots. The caller receives the reference that the list
// held.
RefPtr<EventListener> EventDispatcher::ListenerList::take(EventListener* listener) {
    --count;
    return std::move(slots[listener->_slot]);
}

void EventDispatcher::ListenerList::closeGaps() {
    std::erase(slots, nullptr);
    for (size_t slot = 0; slot < slots.size(); ++slot) {
        slots[slot]->_slot = slot;
    }
}

template <typename Key>
void EventDispatcher::ListenerList::sortBy(Key key) {
    // The gaps go first because the key reads the listener. The sort is stable, so listeners with
    // equal keys stay in the order in which they were added.
    std::erase(slots, nullptr);
    if (!std::ranges::is_sorted(slots, {}, key)) std::ranges::stable_sort(slots, {}, key);
    // Needed even if the list was in order, since erasing the gaps may have shifted the slots.
    closeGaps();
}

/// Sorts the listeners of one id and holds their lists still while they are being called.
class EventDispatcher::Walk {
public:
    Walk(EventDispatcher& dispatcher, const std::string& listenerId) : _dispatcher(dispatcher) {
        const auto found = dispatcher._listenersById.find(listenerId);
        if (found == dispatcher._listenersById.end()) return;
        _id = &found->first;
        _lists = &found->second;
        // Only the outermost walk sorts. A listener may dispatch the same id again, and sorting
        // then would move the slots under the walk that is already running.
        if (_lists->walkers++ == 0) dispatcher.sortListeners(*_lists);
    }
    ~Walk() {
        // The last walk to end makes up for the tidying that was put off meanwhile, which may free
        // the lists altogether.
        if (_lists && --_lists->walkers == 0) _dispatcher.tidy(*_id);
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    /// Takes each listener that may hear the event through `step`, until that answers true.
    template <typename Step>
    void callInOrder(Event& event, const Step& step) const {
        if (!_lists) return;
        // Answers false to pass on to the next listener. Empty slots stand for listeners removed
        // during the walk; the switches are read at the moment of the call, so an earlier callback
        // can still disable or pause a later listener.
        const auto stopsAt = [&](EventListener* listener) {
            if (!listener || !listener->_enabled || listener->_paused) return false;
            // The key stays when the node dies while the weak reference becomes null, which tells
            // such a listener from one with a fixed priority.
            if (listener->_nodeKey && !listener->_node) return false;
            event.setCurrentTarget(listener->_node);
            return step(*listener);
        };
        const auto& fixed = _lists->fixed.slots;
        // Negative priorities come before the scene's nodes, positive ones after them. With
        // priorities -1 and 1, the order is -1, the nodes' listeners, 1. The split is a slot
        // index, which holds because no slot moves during a walk.
        const auto firstAfterScene = fixed.begin() + _lists->negativeCount;
        if (std::any_of(fixed.begin(), firstAfterScene, stopsAt)) return;
        if (std::ranges::any_of(_lists->sceneGraph.slots, stopsAt)) return;
        std::any_of(firstAfterScene, fixed.end(), stopsAt);
    }

private:
    EventDispatcher& _dispatcher;
    const std::string* _id = nullptr;
    ListenerLists* _lists = nullptr;
};

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    // Removing the listeners clears their link to this dispatcher, which would dangle in those
    // that are still held elsewhere.
    removeIf([](const std::string&) { return true; });
}

// Dispatching

void EventDispatcher::dispatchEvent(Event* event) {
    if (!event) return;
    const RefPtr<EventDispatcher> self = this;  // A listener may drop the last other reference.
    auto* touchEvent = event->getType() == Event::Type::Touch ? static_cast<EventTouch*>(event) : nullptr;

    // A disabled dispatcher calls nobody, yet the touches of a final event are still counted as
    // ended below.
    if (_enabled) {
        ++_dispatchDepth;
        touchEvent ? dispatchTouchEvent(*touchEvent) : deliver(*event);
        // Nested dispatches leave the waiting and the removed listeners alone, since an outer walk
        // may still stand on them.
        if (--_dispatchDepth == 0) settleAfterDispatch();
    }
    if (touchEvent && EventTouch::isFinal(touchEvent->getEventCode())) {
        for (Touch* touch : touchEvent->getTouches()) {
            ++touch->_timesEnded;
        }
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchEvent(&event);
}

void EventDispatcher::deliver(Event& event) {
    // The temporary Walk lives until the end of the statement, so the lists stay pinned through
    // the callbacks.
    Walk(*this, listenerIdForEvent(event)).callInOrder(event, [&](EventListener& listener) {
        listener.onEvent(event);
        return event.isStopped();
    });
}

void EventDispatcher::dispatchTouchEvent(EventTouch& event) {
    // Both walks begin before the first callback, so both lists are sorted and pinned for the
    // whole event.
    const Walk oneByOne(*this, EventListenerTouchOneByOne::kListenerId);
    const Walk allAtOnce(*this, EventListenerTouchAllAtOnce::kListenerId);

    std::vector<Touch*> unswallowed;
    // Each touch goes through the one-by-one listeners by itself until one swallows it. If the
    // first of two touches is swallowed, the all-at-once listeners receive just the second. An
    // event that is stopped here does not reach them at all.
    for (Touch* touch : event.getTouches()) {
        bool swallowed = false;
        oneByOne.callInOrder(event, [&](EventListener& any) {
            // The lists are keyed by a plain string, so the id alone does not prove the class. The
            // type is checked before the cast.
            if (any.getType() != EventListener::Type::TouchOneByOne) return false;
            auto& listener = static_cast<EventListenerTouchOneByOne&>(any);
            // The delivery comes first and the questions after it, because the callback may remove
            // the listener or change its swallowing. One that removed itself does not swallow the
            // touch.
            swallowed = listener.deliver(*touch, event) && listener.isRegistered() && listener.isSwallowTouches();
            return swallowed || event.isStopped();
        });
        if (event.isStopped()) return;
        if (!swallowed) unswallowed.push_back(touch);
    }
    if (unswallowed.empty()) return;

    allAtOnce.callInOrder(event, [&](EventListener& any) {
        if (any.getType() != EventListener::Type::TouchAllAtOnce) return false;
        static_cast<EventListenerTouchAllAtOnce&>(any).deliver(unswallowed, event);
        return event.isStopped();
    });
}

// Runs when no walk is left, so filing cannot disturb a list in use. Slots of listeners that were
// removed while waiting are empty and are skipped.
void EventDispatcher::settleAfterDispatch() {
    for (EventListener* listener : _waiting.slots) {
        if (listener) file(listener);
    }
    _waiting.slots.clear();
    _waiting.count = 0;
    // Moved out first, because a dying listener may come back here.
    const auto removed = std::exchange(_removed, {});
}

// Adding

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A node is required, and a listener that is registered already is refused without a change.
    if (!canAdd(listener) || !node) return;
    listener->_node = node;
    listener->_nodeKey = node;
    // Zero marks the listeners that are ordered by the scene, which is why
    // addEventListenerWithFixedPriority refuses it.
    listener->_fixedPriority = 0;
    _listenersByNode[node].listeners.push_back(listener);
    add(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!canAdd(listener) || priority == 0) return;
    listener->_fixedPriority = priority;
    listener->_paused = false;
    add(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             std::function<void(EventCustom*)> callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, std::move(callback));
    // Priority 1 puts the callback after the listeners bound to nodes. The listener is returned so
    // that the caller can remove it later.
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

bool EventDispatcher::canAdd(const EventListener* listener) {
    return listener && !listener->isRegistered() && listener->checkAvailable();
}

void EventDispatcher::add(EventListener* listener) {
    listener->_dispatcher = this;
    // Inside a dispatch the listener waits, so it does not hear the event that is under way, nor
    // one dispatched from a callback.
    listener->_waiting = _dispatchDepth > 0;
    listener->_waiting ? _waiting.append(listener) : file(listener);
}

void EventDispatcher::file(EventListener* listener) {
    listener->_waiting = false;
    ListenerLists& lists = _listenersById[listener->_listenerId];
    if (!listener->_nodeKey) {
        lists.fixed.append(listener);
        lists.fixedSorted = false;
        return;
    }
    lists.sceneGraph.append(listener);
    ++_sceneVersion;
    // Clears the pause for all listeners of the node, not just for the new one. If the node is not
    // running yet, the pause is left as it is.
    if (listener->_node && listener->_node->isRunning()) setPaused(listener->_node, false);
}

void EventDispatcher::setPriority(EventListener* listener, int priority) {
    // Changes only fixed listeners that are already filed here; waiting ones and those bound to a
    // node are left alone.
    if (!listener || listener->_dispatcher != this || listener->_waiting || listener->_nodeKey) return;
    listener->_fixedPriority = priority;
    // The listener keeps its slot for now. The new priority takes effect when the next outermost
    // walk of this id sorts the list.
    _listenersById.at(listener->_listenerId).fixedSorted = false;
}

// Removing

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || listener->_dispatcher != this) return;
    // Cleared first, so removing the same listener a second time ends at the check above.
    listener->_dispatcher = nullptr;

    RefPtr<EventListener> removed;  // Released last, when the lists are whole again.
    if (listener->_waiting) {
        removed = _waiting.take(listener);
    } else {
        ListenerLists& lists = _listenersById.at(listener->_listenerId);
        removed = (listener->_nodeKey ? lists.sceneGraph : lists.fixed).take(listener);
        tidy(listener->_listenerId);
    }
    unlinkFromNode(listener);
    // During a dispatch the listener may be the one whose callback is running, so its release
    // waits for settleAfterDispatch.
    if (_dispatchDepth > 0) _removed.push_back(std::move(removed));
}

void EventDispatcher::unlinkFromNode(EventListener* listener) {
    listener->_node.reset();
    // The key still finds the entry when the node itself is gone. A listener with a fixed priority
    // has a null key, which finds nothing.
    const auto found = _listenersByNode.find(std::exchange(listener->_nodeKey, nullptr));
    if (found == _listenersByNode.end()) return;
    std::erase(found->second.listeners, listener);
    if (found->second.listeners.empty()) _listenersByNode.erase(found);
}

/// Frees the lists of an id once they are empty, and shortens them once they are mostly gaps.
void EventDispatcher::tidy(const std::string& listenerId) {
    const auto found = _listenersById.find(listenerId);
    ListenerLists& lists = found->second;
    // Walks hold pointers into this entry, so it may be neither freed nor compacted before the
    // last one ends; that walk then calls tidy itself.
    if (lists.walkers > 0) return;
    const size_t count = lists.fixed.count + lists.sceneGraph.count;
    if (count == 0) {
        _listenersById.erase(found);
    } else if (lists.fixed.slots.size() + lists.sceneGraph.slots.size() > 2 * count) {
        lists.fixed.closeGaps();
        lists.sceneGraph.closeGaps();
        // The order has survived, but negativeCount has not: with priorities -2, -1, 1 and 2,
        // removing all but 1 leaves one slot and a count of 2. The next sort counts again.
        lists.fixedSorted = false;
    }
}

void EventDispatcher::removeAll(const std::vector<RefPtr<EventListener>>& listeners) {
    for (EventListener* listener : listeners) {
        removeEventListener(listener);
    }
}

void EventDispatcher::removeIf(const std::function<bool(const std::string&)>& matches) {
    // Collected before removing, because a removal can erase entries of the map being read. The
    // references also keep the listeners alive until the end. Empty slots are copied as nulls,
    // which removeEventListener ignores.
    std::vector<RefPtr<EventListener>> listeners;
    for (const auto& [id, lists] : _listenersById) {
        if (!matches(id)) continue;
        listeners.insert(listeners.end(), lists.sceneGraph.slots.begin(), lists.sceneGraph.slots.end());
        listeners.insert(listeners.end(), lists.fixed.slots.begin(), lists.fixed.slots.end());
    }
    for (EventListener* listener : _waiting.slots) {
        if (listener && matches(listener->_listenerId)) listeners.emplace_back(listener);
    }
    removeAll(listeners);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    forSubtree(node, recursive, [this](const Node* target) {
        const auto found = _listenersByNode.find(target);
        if (found == _listenersByNode.end()) return;
        // Works on a copy, since each removal shortens the node's list and the last one erases its
        // entry.
        removeAll({found->second.listeners.begin(), found->second.listeners.end()});
    });
}

// Removes by the constant id of the type. Types without a case are left alone; custom listeners
// are removed by name instead.
void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    using Type = EventListener::Type;
    switch (type) {
        case Type::TouchOneByOne: return removeCustomEventListeners(EventListenerTouchOneByOne::kListenerId);
        case Type::TouchAllAtOnce: return removeCustomEventListeners(EventListenerTouchAllAtOnce::kListenerId);
        case Type::Keyboard: return removeCustomEventListeners(EventListenerKeyboard::kListenerId);
        case Type::Mouse: return removeCustomEventListeners(EventListenerMouse::kListenerId);
        case Type::Acceleration: return removeCustomEventListeners(EventListenerAcceleration::kListenerId);
        default: return;
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    removeIf([&](const std::string& id) { return id == eventName; });
}

void EventDispatcher::removeAllEventListeners() {
    // The listeners of these three events survive, including any that user code added under the
    // same names.
    removeIf([](const std::string& id) {
        return id != kComeToForegroundEvent && id != kComeToBackgroundEvent && id != kRendererRecreatedEvent;
    });
}

// Pausing

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    forSubtree(node, recursive, [this](const Node* target) { setPaused(target, true); });
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    forSubtree(node, recursive, [this](const Node* target) { setPaused(target, false); });
    // The pause itself does not affect the order, but the nodes may have moved meanwhile, so the
    // next walk is made to sort again.
    markListenersDirtyForNode(node);
}

void EventDispatcher::setPaused(const Node* node, bool paused) {
    const auto found = _listenersByNode.find(node);
    if (found == _listenersByNode.end()) return;
    for (EventListener* listener : found->second.listeners) {
        listener->_paused = paused;
    }
}

// Order

void EventDispatcher::markListenersDirtyForNode(Node* node) {
    // Looking for listeners below the node would cost a walk for every node that enters; a needless sort is cheaper.
    if (node && (!node->getChildren().empty() || _listenersByNode.contains(node))) ++_sceneVersion;
}

// Brings both lists up to date before a walk. Fixed listeners are sorted by rising priority, and
// only after a change; the negative ones are then counted to find the split for callInOrder.
void EventDispatcher::sortListeners(ListenerLists& lists) {
    if (!std::exchange(lists.fixedSorted, true)) {
        lists.fixed.sortBy([](const EventListener* listener) { return listener->_fixedPriority; });
        lists.negativeCount = std::ranges::count_if(
            lists.fixed.slots, [](const EventListener* listener) { return listener->_fixedPriority < 0; });
    }

    if (lists.sceneGraph.count < 2 || lists.sortedSceneVersion == _sceneVersion) return;
    const Director* director = Director::getExistingInstance();
    // Without a running scene the version is not recorded as sorted, so the next walk tries again.
    if (!director || !director->getRunningScene()) return;
    // The ranks serve all ids, so the scene is walked once per version, by whichever id needs it
    // first.
    if (std::exchange(_rankedSceneVersion, _sceneVersion) != _sceneVersion) rankNodes(*director->getRunningScene());
    // Ranks rise in draw order, and the minus sign reverses them: ranks 1 and 2 give the keys -1
    // and -2, so the node drawn last, on top, hears first. Listeners of one node share a key and
    // keep their order.
    lists.sceneGraph.sortBy(
        [this](const EventListener* listener) { return -_listenersByNode.at(listener->_nodeKey).rank; });
    lists.sortedSceneVersion = _sceneVersion;
}

void EventDispatcher::rankNodes(Node& root) {
    std::vector<Node*> nodes;
    collectInDrawOrder(root, nodes);
    // Global Z outweighs the place in the tree, and the stable sort keeps the draw order among
    // equals. std::weak_order also gives NaN a place, where a plain comparison would break the
    // rules that a sort relies on.
    std::ranges::stable_sort(nodes, [](const Node* a, const Node* b) {
        return std::is_lt(std::weak_order(a->getGlobalZOrder(), b->getGlobalZOrder()));
    });

    for (auto& [node, entry] : _listenersByNode) {
        // Nodes outside the running scene keep this 0, which puts them behind the ranked ones.
        entry.rank = 0;
    }
    int rank = 0;
    for (const Node* node : nodes) {
        _listenersByNode.at(node).rank = ++rank;
    }
}

void EventDispatcher::collectInDrawOrder(Node& node, std::vector<Node*>& nodes) const {
    // A node sorts its children only when it is drawn, which may not have happened since they changed.
    std::vector<Node*> children(node.getChildren().begin(), node.getChildren().end());
    if (!std::ranges::is_sorted(children, {}, &Node::getLocalZOrder)) {
        std::ranges::stable_sort(children, {}, &Node::getLocalZOrder);
    }

    // Children with a negative local Z are drawn before their parent and the others after it. For
    // children at -1, 0 and 2, the order is -1, the node, 0, 2, each with its own subtree.
    auto child = children.begin();
    for (; child != children.end() && (*child)->getLocalZOrder() < 0; ++child) {
        collectInDrawOrder(**child, nodes);
    }
    // Only nodes with listeners are collected, on which the lookup in rankNodes relies, but the
    // walk goes through the others to reach their children.
    if (_listenersByNode.contains(&node)) nodes.push_back(&node);
    for (; child != children.end(); ++child) {
        collectInDrawOrder(**child, nodes);
    }
}

}  // namespace engine
