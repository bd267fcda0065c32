/*
 * Keeps a node's child list and its parent links in step while children come, go and change order,
 * even when the enter and exit handlers called on the way change the tree again. Adding goes
 * through listChild, linkChild and welcomeChild in that order; removing goes through dismissChild,
 * after which the child leaves the list. linkChild and dismissChild stamp a new moment into
 * _linkedAt, by which a call that has just run a handler can tell that its child was relinked
 * meanwhile. Changes of order only mark the list, and sortAllChildren sorts it later.
 */
#include <algorithm>
#include <utility>

#include "engine/events/EventDispatcher.h"
#include "engine/foundation/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/node/NodeExtras.h"

namespace engine {
namespace {

constexpr size_t kFirstChildCapacity = 4;

/// Unsigned, so that a very long run wraps round instead of overflowing.
unsigned nextArrival = 1;

// Walks up from node, so a node counts as at or above itself and a null node gives false.
bool isAtOrAbove(const Node* candidate, const Node* node) {
    while (node && node != candidate) {
        node = node->getParent();
    }
    return node != nullptr;
}

}  // namespace

// Adding

void Node::addChild(Node* child) {
    // Checked here as well as in listChild, because the arguments already read the child, which
    // may be null.
    if (canAdopt(child)) addChild(child, child->getLocalZOrder(), child->_name);
}

void Node::addChild(Node* child, int localZOrder) {
    if (canAdopt(child)) addChild(child, localZOrder, child->_name);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!listChild(child, localZOrder)) return;
    // Set before welcomeChild, so that the enter handlers already see the tag.
    child->setTag(tag);
    linkChild(child);
    welcomeChild(child);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!listChild(child, localZOrder)) return;
    child->setName(name);
    linkChild(child);
    welcomeChild(child);
}

bool Node::canAdopt(const Node* child) const {
    // Null comes first because the other tests need a child. A child whose parent was set by
    // setParent alone is not Listed and passes; linkChild then takes it from that parent.
    const char* fault = !child                         ? "is null"
                        : child->_link == Link::Listed ? "already has a parent"
                        : isAtOrAbove(child, this)     ? "would be its own ancestor"
                                                       : nullptr;
    if (fault) log("Node: cannot add a child that %s", fault);
    return !fault;
}

bool Node::listChild(Node* child, int localZOrder) {
    if (!canAdopt(child)) return false;
    _children.reserve(kFirstChildCapacity);
    _children.pushBack(child);
    mayGainChildren();
    _transformUpdated = _reorderChildDirty = true;
    noteChange();
    // Calling setLocalZOrder here could reorder the child in a loose parent that it is about to
    // leave.
    child->storeLocalZOrder(localZOrder);
    return true;
}

void Node::linkChild(Node* child) {
    child->forgetParent();
    // Joining tells setParent that canAdopt has ruled out a cycle, and that the child ends as
    // Listed instead of among the loose children.
    child->_link = Link::Joining;
    child->setParent(this);
    child->_linkedAt = ++_moment;
    child->_departure = Departure::None;
    stampArrival(child);
}

void Node::welcomeChild(Node* child) {
    const RefPtr<Node> self(this), held(child);
    if (child->carriesPhysicsBodies()) {
        if (Scene* scene = findPhysicsScene()) {
            child->pushPlacementToBodies(scene);
            scene->addChildToPhysicsWorld(child);
        }
    }
    if (_running && child->_parent == this) {
        const Moment linkedAt = child->_linkedAt;
        enterChild(child);
        // A handler may have taken this node out of the scene while the child was half entered.
        if (child->_linkedAt == linkedAt) child->exitIfStranded();
        if (child->_linkedAt == linkedAt && child->_running && _transitionFinished) child->onEnterTransitionDidFinish();
    }
    // Only the newcomer needs them: going over its siblings too would make filling a long list quadratic.
    if (child->_parent != this) return;
    if (_cascadeColorEnabled) child->updateDisplayedColor(_displayedColor);
    if (_cascadeOpacityEnabled) child->updateDisplayedOpacity(_displayedOpacity);
}

// Removing

void Node::removeChild(Node* child, bool cleanup) {
    detachChild(_children, child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    detachAllChildren(_children, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::detachChild(Vector<Node*>& list, Node* child, bool cleanup) {
    if (!list.contains(child)) return;
    const RefPtr<Node> self(this), held(child);
    noteChange();
    // The child is still in the list while its handlers run, so a nested removeChild finds it and
    // can finish the removal.
    dismissChild(child, cleanup);
    // The handlers may have moved it, removed it, or even added it again.
    if (child->_parent != this) list.eraseObject(child);
}

void Node::detachAllChildren(Vector<Node*>& list, bool cleanup) {
    const RefPtr<Node> self(this);
    noteChange();
    const Vector<Node*> leaving = list;
    // Handlers may relink a child before its turn comes. With start at 10, a child linked at 7 is
    // dismissed, while one taken out and added again has a moment above 10 and is left alone.
    const Moment start = currentMoment();
    for (Node* child : leaving) {
        if (child->_linkedAt <= start) dismissChild(child, cleanup);
    }

    // Only what the handlers added stays. A child that they added again is in the list twice by now.
    Vector<Node*> newcomers;
    for (Node* child : list) {
        if (child->_parent == this && !newcomers.contains(child)) newcomers.pushBack(child);
    }
    list = std::move(newcomers);
}

void Node::dismissChild(Node* child, bool cleanup) {
    keepWhileVisiting(child);
    if (child->_parent != this) return;

    // A handler may remove the child once more, to give it a new home. That call goes on from where this one stands.
    const Moment linkedAt = child->_linkedAt;
    // A step is recorded on the child before it runs, so nested removals do not repeat it. If
    // onExit removes the child again, the inner call finds Exited recorded, goes on from
    // OutOfPhysics and cuts the link; the changed _linkedAt then stops the outer call.
    const auto reaches = [&](Departure step) {
        if (child->_linkedAt != linkedAt || child->_departure >= step) return false;
        child->_departure = step;
        return true;
    };
    if (reaches(Departure::Announced) && child->_running) child->onExitTransitionDidStart();
    if (reaches(Departure::Exited) && child->_running) child->onExit();
    if (reaches(Departure::OutOfPhysics)) child->removeFromPhysicsWorld();
    if (reaches(Departure::CleanedUp) && cleanup) child->cleanup();
    if (child->_linkedAt != linkedAt) return;

    child->_departure = Departure::None;
    noteChange();
    child->setParent(nullptr);
    child->_linkedAt = ++_moment;
}

void Node::orphanChildren(const Vector<Node*>& list) {
    for (Node* child : list) {
        // The qualified call bypasses overrides of setParent. No exit handler or cleanup runs, and
        // the list is left as it is.
        if (child->_parent == this) child->Node::setParent(nullptr);
    }
}

// The parent

void Node::setParent(Node* parent) {
    // Read before forgetParent, which resets _link to Loose.
    const bool joining = _link == Link::Joining;
    if (!joining && parent != _parent && isAtOrAbove(this, parent)) {
        log("Node: a node cannot be its own ancestor");
        return;
    }
    if (parent != _parent) {
        forgetParent();
        _parent = parent;
        if (joining) _link = Link::Listed;
        if (parent && !joining) parent->extras().looseChildren.push_back(this);
        if (parent) parent->countBodies(_bodiesInSubtree);
    }
    markTransformDirty();
}

void Node::forgetParent() {
    if (_parent) {
        // Undoes the count that setParent added, so it must run while _parent still points to the
        // old parent.
        _parent->countBodies(-_bodiesInSubtree);
        if (_link == Link::Loose && _parent->_extras) std::erase(_parent->_extras->looseChildren, this);
    }
    _parent = nullptr;
    _link = Link::Loose;
}

Scene* Node::getScene() const {
    // The search starts at the parent, so a node without one gets null here, whatever its own
    // type.
    Node* root = _parent;
    while (root && root->_parent) {
        root = root->_parent;
    }
    return dynamic_cast<Scene*>(root);
}

// Order

void Node::setLocalZOrder(int z) {
    if (z == _localZOrder) return;
    // The parent goes first: a batch compares the new value with the old.
    if (_parent) _parent->reorderChild(this, z);
    _localZOrder = z;
    _eventDispatcher->markListenersDirtyForNode(this);
}

void Node::setGlobalZOrder(float z) {
    if (z == _globalZOrder) return;
    _globalZOrder = z;
    noteChange();
    _eventDispatcher->markListenersDirtyForNode(this);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child) return;
    _reorderChildDirty = true;
    noteChange();
    // Even with its z unchanged, the child moves behind its equals: of two siblings stamped 1 and
    // 2, the first gets 3 and is then drawn after the second.
    stampArrival(child);
    child->storeLocalZOrder(localZOrder);
}

void Node::stampArrival(Node* child) {
    child->_orderOfArrival = static_cast<int>(nextArrival++);
}

void Node::sortAllChildren() {
    if (std::exchange(_reorderChildDirty, false)) sortNodes(_children);
}

void Node::sortNodes(Vector<Node*>& list) {
    const auto drawnEarlier = [](const Node* a, const Node* b) {
        return std::pair(a->_localZOrder, a->_orderOfArrival) < std::pair(b->_localZOrder, b->_orderOfArrival);
    };
    // Stable, because batches zero the order of arrival. A list is usually almost sorted, so inserting the few strays
    // is quickest, and needs no buffer.
    constexpr int kMostStrays = 32;
    int strays = 0;
    // Everything before next is sorted. With z values 0, 1, 3, 2, 4, next stops at the 2, which is
    // rotated in before the 3; next then holds the 3, the largest so far, and the scan goes on
    // from there. The 33rd stray hands the whole list to stable_sort.
    for (auto next = std::is_sorted_until(list.begin(), list.end(), drawnEarlier); next != list.end();
         next = std::is_sorted_until(next, list.end(), drawnEarlier)) {
        if (++strays > kMostStrays) return std::stable_sort(list.begin(), list.end(), drawnEarlier);
        std::rotate(std::upper_bound(list.begin(), next, *next, drawnEarlier), next, next + 1);
    }
}

}  // namespace engine
