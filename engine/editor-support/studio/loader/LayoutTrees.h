#pragma once

#include <string>

#include "engine/foundation/Json.h"

namespace engine {
class Node;
}

namespace studio {

/// Loads the sprite sheets of a JSON layout, which lie in `folder`, and builds its nodes.
engine::Node* buildJsonLayout(engine::JsonValue document, const std::string& folder);

enum class FlatSource { Binary, EditorXml };

/// Widgets take their callbacks from `handler`, or without one from the first node that is made.
engine::Node* loadFlatLayout(const std::string& fileName, FlatSource source, engine::Node* handler = nullptr);

}  // namespace studio
