/*
 * Places the bone's matrix between the parent's transform and the node's own, for drawing and for
 * reading the pose alike.
 */
#include "engine/3d/AttachNode.h"

namespace engine {

Mat4 AttachNode::getWorldToNodeTransform() const {
    const Mat4 pose = _bone->worldMatrix() * getNodeToParentTransform();
    return _parent ? _parent->getWorldToNodeTransform() * pose : pose;
}

void AttachNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t /*parentFlags*/) {
    // The bone can move while the parent's flags report no change, so the children are told that
    // anything may have changed.
    Node::visit(renderer, parentTransform * _bone->worldMatrix(), kAnythingChanged);
}

}  // namespace engine
