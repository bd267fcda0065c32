/*
 * Queues a stencil tree and then the children through one StencilClip, and passes the node's
 * lifecycle calls on to the stencil, which is not among the children. Notifications and visits
 * share _busyWithStencil, so a stencil whose tree leads back here does not recurse endlessly.
 * Local references keep the node and the stencil alive while lifecycle calls run.
 */
#include "engine/scene/clipping/ClippingNode.h"

#include <functional>
#include <utility>

namespace engine {
namespace {

void setProgramOfTree(Node& node, GLProgram* program) {
    node.setGLProgram(program);
    for (Node* child : node.getChildren()) {
        setProgramOfTree(*child, program);
    }
}

}  // namespace

// Without a stencil the exchange is not reached, so the flag cannot stay set.
template <class Notification>
void ClippingNode::notifyStencil(Notification notification) {
    const RefPtr<Node> stencil = _stencil;
    if (!stencil || std::exchange(_busyWithStencil, true)) return;
    std::invoke(notification, *stencil);
    _busyWithStencil = false;
}

ClippingNode* ClippingNode::create() {
    return makeInitialized<ClippingNode>();
}

ClippingNode* ClippingNode::create(Node* stencil) {
    return makeInitialized<ClippingNode>([stencil](ClippingNode& node) { return node.init(stencil); });
}

ClippingNode::~ClippingNode() {
    if (_stencil) _stencil->stopAllActions();
}

bool ClippingNode::init() {
    return init(nullptr);
}

bool ClippingNode::init(Node* stencil) {
    setStencil(stencil);
    _alphaThreshold = StencilClip::kNoAlphaTest;
    _inverted = false;
    return true;
}

// Refuses this node and its ancestors, whose trees contain this node, and then keeps the present
// stencil. Null passes the loop and removes the stencil.
void ClippingNode::setStencil(Node* stencil) {
    for (const Node* node = this; node; node = node->getParent()) {
        if (node == stencil) return;
    }
    _stencil = stencil;
    // The new stencil has yet to learn where this node is.
    _transformUpdated = true;
}

void ClippingNode::onEnter() {
    const RefPtr<Node> self(this);
    Node::onEnter();
    // Code run on entering may have taken the node out again, and the stencil must not be entered
    // then.
    if (_running) notifyStencil(&Node::onEnter);
}

void ClippingNode::onEnterTransitionDidFinish() {
    const RefPtr<Node> self(this);
    Node::onEnterTransitionDidFinish();
    notifyStencil(&Node::onEnterTransitionDidFinish);
}

void ClippingNode::onExitTransitionDidStart() {
    const RefPtr<Node> self(this);
    notifyStencil(&Node::onExitTransitionDidStart);
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    const RefPtr<Node> self(this);
    // The stencil leaves before the node, the reverse of onEnter.
    notifyStencil(&Node::onExit);
    Node::onExit();
}

void ClippingNode::setCameraMask(uint16_t mask, bool applyToChildren) {
    Node::setCameraMask(mask, applyToChildren);
    if (applyToChildren) notifyStencil([mask](Node& stencil) { stencil.setCameraMask(mask, true); });
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible || !renderer || !hasContent() || _busyWithStencil) return;
    const uint32_t flags = computeVisitFlags(parentTransform, parentFlags);
    const VisitScope scope(_modelViewTransform);

    _clip.beginShape(renderer, _globalZOrder, _inverted, _alphaThreshold);
    visitStencil(renderer, flags);
    _clip.beginContent(renderer);
    visitContent(renderer, flags);
    _clip.end(renderer);
}

// With no stencil the layer stays as beginShape filled it: no child shows, or all of them do when
// inverted.
void ClippingNode::visitStencil(Renderer* renderer, uint32_t flags) {
    const RefPtr<Node> stencil = _stencil;
    if (!stencil) return;
    // Repeated at each visit, so nodes that have joined the stencil since the last one are covered
    // too.
    if (_alphaThreshold < StencilClip::kNoAlphaTest) setProgramOfTree(*stencil, StencilClip::alphaTestProgram());
    _busyWithStencil = true;
    stencil->visit(renderer, _modelViewTransform, flags);
    _busyWithStencil = false;
}

}  // namespace engine
