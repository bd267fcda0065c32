#pragma once

#include <string>
#include <vector>

#include "engine/math/Rect.h"

namespace engine {
class Node;
}

namespace engine::utils {

/// Every node that `Node::enumerateChildren` finds for the path, in its order. They are not retained.
std::vector<Node*> findChildren(const Node& node, const std::string& path);

/// The world rectangle around the node and its visible descendants. Nodes without an area add nothing.
Rect getCascadeBoundingBox(const Node* node);

}  // namespace engine::utils
