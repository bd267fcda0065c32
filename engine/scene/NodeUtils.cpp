/*
 * Collects the matches of a path into a vector, and measures a node tree by recursing through it
 * and uniting world rectangles.
 */
#include "engine/scene/NodeUtils.h"

#include <optional>

#include "engine/scene/Node.h"

namespace engine::utils {
namespace {

bool hasArea(const Size& size) {
    return size.width > 0 && size.height > 0;
}

void cover(std::optional<Rect>& box, const Rect& rect) {
    if (box) {
        box->unionWithRect(rect);
    } else {
        box = rect;
    }
}

}  // namespace

std::vector<Node*> findChildren(const Node& node, const std::string& path) {
    std::vector<Node*> found;
    node.enumerateChildren(path, [&found](Node* child) {
        found.push_back(child);
        return false;
    });
    return found;
}

Rect getCascadeBoundingBox(const Node* node) {
    if (!node) return Rect::ZERO;
    // Stays empty until something has an area, because uniting with a zero rectangle would stretch
    // a box at (100, 100) back to the origin.
    std::optional<Rect> box;
    for (const Node* child : node->getChildren()) {
        // Leaves out the whole subtree; the visibility of the node first passed in is not tested.
        if (!child->isVisible()) continue;
        if (const Rect childBox = getCascadeBoundingBox(child); hasArea(childBox.size)) cover(box, childBox);
    }
    if (const Size size = node->getContentSize(); hasArea(size)) {
        cover(box, RectApplyAffineTransform({Vec2::ZERO, size}, node->getNodeToWorldAffineTransform()));
    }
    return box.value_or(Rect::ZERO);
}

}  // namespace engine::utils
