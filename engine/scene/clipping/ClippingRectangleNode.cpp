/*
 * Queues the children between begin and end of a ScissorClip, or as they are when clipping is off;
 * a new region takes effect at the next visit, which hands it over with the current transform.
 */
#include "engine/scene/clipping/ClippingRectangleNode.h"

namespace engine {

ClippingRectangleNode* ClippingRectangleNode::create() {
    return makeInitialized<ClippingRectangleNode>();
}

ClippingRectangleNode* ClippingRectangleNode::create(const Rect& region) {
    ClippingRectangleNode* node = create();
    node->setClippingRegion(region);
    return node;
}

void ClippingRectangleNode::visitContent(Renderer* renderer, uint32_t flags) {
    if (!_clippingEnabled) return Node::visitContent(renderer, flags);
    _clip.begin(renderer, _globalZOrder, _clippingRegion, _modelViewTransform);
    Node::visitContent(renderer, flags);
    _clip.end(renderer);
}

}  // namespace engine
