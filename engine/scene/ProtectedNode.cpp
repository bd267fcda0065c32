/*
 * Runs a second child list in parallel with the ordinary one. Entering, leaving, cleanup, colour,
 * opacity and camera masks go through the base class first and then on to the protected children,
 * which often depend on the state the base call leaves behind. Drawing instead interleaves both
 * lists around the node's own content. Changes of order only set a flag, and the list is sorted at
 * the next visit.
 */
#include "engine/scene/ProtectedNode.h"
#include "engine/scene/Camera.h"

#include <algorithm>
#include <utility>

namespace engine {

ProtectedNode* ProtectedNode::create() {
    return makeInitialized<ProtectedNode>();
}

ProtectedNode::~ProtectedNode() {
    // The base class does not know this list, so it has to be dealt with here.
    orphanChildren(_protectedChildren);
}

// The shorter overloads test the child before they read its order and tag; the longest one tests
// again because it can be called directly.
void ProtectedNode::addProtectedChild(Node* child) {
    if (canAdopt(child)) addProtectedChild(child, child->getLocalZOrder(), child->getTag());
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder) {
    if (canAdopt(child)) addProtectedChild(child, localZOrder, child->getTag());
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder, int tag) {
    if (!canAdopt(child)) return;
    _protectedChildren.pushBack(child);
    _reorderProtectedChildDirty = true;
    child->setLocalZOrder(localZOrder);
    child->setTag(tag);
    linkChild(child);
    welcomeChild(child);
}

Node* ProtectedNode::getProtectedChildByTag(int tag) const {
    // With duplicate tags the first in list order wins, and sorting can change which one that is.
    // Removal by tag takes out just that one.
    const auto found = std::ranges::find(_protectedChildren, tag, &Node::getTag);
    return found == _protectedChildren.end() ? nullptr : *found;
}

void ProtectedNode::removeProtectedChild(Node* child, bool cleanup) {
    detachChild(_protectedChildren, child, cleanup);
}

void ProtectedNode::removeProtectedChildByTag(int tag, bool cleanup) {
    if (Node* child = getProtectedChildByTag(tag)) removeProtectedChild(child, cleanup);
}

void ProtectedNode::removeAllProtectedChildrenWithCleanup(bool cleanup) {
    detachAllChildren(_protectedChildren, cleanup);
}

void ProtectedNode::reorderProtectedChild(Node* child, int localZOrder) {
    if (!child) return;
    _reorderProtectedChildDirty = true;
    stampArrival(child);
    child->setLocalZOrder(localZOrder);
}

void ProtectedNode::reorderChild(Node* child, int localZOrder) {
    // A child's `setLocalZOrder` comes here whichever list it is in.
    _reorderProtectedChildDirty = true;
    Node::reorderChild(child, localZOrder);
}

void ProtectedNode::sortAllProtectedChildren() {
    // The flag is cleared as it is read, so visits without a change of order skip the sort.
    if (std::exchange(_reorderProtectedChildDirty, false)) sortNodes(_protectedChildren);
}

void ProtectedNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!skipsVisit(parentFlags)) Node::visit(renderer, parentTransform, parentFlags);
}

void ProtectedNode::setCameraMask(uint16_t mask, bool applyToChildren) {
    Node::setCameraMask(mask, applyToChildren);
    if (!applyToChildren) return;
    for (Node* part : _protectedChildren) {
        part->setCameraMask(mask, true);
    }
}

// Both lists are sorted before the visitors are made over them. Local order ranks a node only
// within its own list: however high the order of a protected child in front, the ordinary children
// in front are still visited after it.
void ProtectedNode::visitContent(Renderer* renderer, uint32_t flags) {
    sortAllChildren();
    sortAllProtectedChildren();
    ChildVisitor children(_children, renderer, _modelViewTransform, flags);
    ChildVisitor parts(_protectedChildren, renderer, _modelViewTransform, flags);
    children.visitThoseBehind();
    parts.visitThoseBehind();
    if (isVisibleByVisitingCamera()) draw(renderer, _modelViewTransform, flags);
    parts.visitTheRest();
    children.visitTheRest();
}

void ProtectedNode::onEnter() {
    // Holds the node through the callbacks, which might release its last other reference while
    // members are still needed below.
    const RefPtr<Node> self(this);
    // Read before the base call, so that the protected children are given the moment at which
    // entering began.
    const Moment start = currentMoment();
    Node::onEnter();
    // A callback in the base call may have taken the node out again, and then its protected
    // children must not enter.
    if (_running) enterChildren(_protectedChildren, start);
}

void ProtectedNode::onEnterTransitionDidFinish() {
    const RefPtr<Node> self(this);
    const Moment start = currentMoment();
    Node::onEnterTransitionDidFinish();
    notifyRunningChildren(_protectedChildren, start, &Node::onEnterTransitionDidFinish);
}

void ProtectedNode::onExitTransitionDidStart() {
    const RefPtr<Node> self(this);
    Node::onExitTransitionDidStart();
    notifyRunningChildren(_protectedChildren, currentMoment(), &Node::onExitTransitionDidStart);
}

void ProtectedNode::onExit() {
    const RefPtr<Node> self(this);
    Node::onExit();
    // The reverse of entering: if the node is running again after the base call, its protected
    // children stay entered.
    if (!_running) notifyRunningChildren(_protectedChildren, currentMoment(), &Node::onExit);
}

void ProtectedNode::cleanup() {
    const RefPtr<Node> self(this);
    Node::cleanup();
    notifyChildren(_protectedChildren, currentMoment(), &Node::cleanup);
}

void ProtectedNode::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    for (Node* part : _protectedChildren) {
        // Passes on the colour that the base call has just worked out, so that call must come
        // first.
        part->updateDisplayedColor(_displayedColor);
    }
}

void ProtectedNode::updateDisplayedOpacity(uint8_t parentOpacity) {
    Node::updateDisplayedOpacity(parentOpacity);
    for (Node* part : _protectedChildren) {
        part->updateDisplayedOpacity(_displayedOpacity);
    }
}

void ProtectedNode::disableCascadeColor() {
    Node::disableCascadeColor();
    for (Node* part : _protectedChildren) {
        // White stands in for the node's colour until the next updateDisplayedColor passes the
        // real one on again.
        part->updateDisplayedColor(Color3B::WHITE);
    }
}

void ProtectedNode::disableCascadeOpacity() {
    Node::disableCascadeOpacity();
    for (Node* part : _protectedChildren) {
        part->updateDisplayedOpacity(255);
    }
}

}  // namespace engine
