#pragma once

#include <string>

namespace engine {
class JsonValue;
}

namespace studio {
class FlatFile;
}

namespace studio::timeline {

class ActionTimeline;

/// Reads a layout's "action" object. `imageFolder` goes before the textures that are no cached sprite frames.
ActionTimeline* readJsonAction(engine::JsonValue action, const std::string& imageFolder);

/// Null when the file holds no document, or the document no action.
ActionTimeline* readFlatAction(const FlatFile& file);

}  // namespace studio::timeline
