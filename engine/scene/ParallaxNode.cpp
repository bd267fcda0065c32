/*
 * Keeps a ratio and an offset per child and repositions the children during a visit, before they
 * are drawn, when the summed position of the node and its ancestors has changed. These entries sit
 * beside the ordinary child list, so adding and removing must update both.
 */
#include "engine/scene/ParallaxNode.h"

namespace engine {

ParallaxNode* ParallaxNode::create() {
    return makeAutoreleased<ParallaxNode>();
}

void ParallaxNode::PointObject::place(const Vec2& absolutePosition) const {
    if (!child) return;
    // The child already moves with its parents, so the full position is subtracted. At x = 100,
    // ratio 0.5 and offset 10 it is set to 50 - 100 + 10 = -40, and so appears at 60.
    child->setPosition(Vec2(absolutePosition.x * ratio.x, absolutePosition.y * ratio.y) - absolutePosition + offset);
}

void ParallaxNode::addChild(Node* child, int localZOrder, const Vec2& ratio, const Vec2& offset) {
    if (!canAdopt(child)) return;
    _points.push_back({ratio, offset, child});
    // Visits skip placement while the node rests, so a new child needs its position now.
    _points.back().place(absolutePosition());
    Node::addChild(child, localZOrder, child->getName());
}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
    std::erase_if(_points, [child](const PointObject& point) { return point.child == child; });
    Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildrenWithCleanup(bool cleanup) {
    _points.clear();
    Node::removeAllChildrenWithCleanup(cleanup);
}

Vec2 ParallaxNode::absolutePosition() const {
    Vec2 sum = _position;
    for (const Node* ancestor = _parent; ancestor; ancestor = ancestor->getParent()) {
        sum += ancestor->getPosition();
    }
    return sum;
}

void ParallaxNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    const Vec2 position = absolutePosition();
    if (!_lastPosition || !position.equals(*_lastPosition)) {
        for (const PointObject& point : _points) {
            point.place(position);
        }
        _lastPosition = position;
    }
    Node::visit(renderer, parentTransform, parentFlags);
}

}  // namespace engine
