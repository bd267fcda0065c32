#pragma once

#include <string>

#include "engine/editor-support/studio/formats/DocLoader.h"
#include "engine/editor-support/studio/formats/FlatFile.h"
#include "engine/foundation/Json.h"
#include "engine/ui/Widget.h"

/// The engine's values as each form of a layout stores them.
namespace studio {

/// An image file or a sprite frame. One of any other type has an empty path, which widgets ignore.
struct ImageReference {
    std::string path;
    int type = 0;

    bool isFile() const { return type == 0; }
    template <class Kind>
    void loadInto(Kind& widget, void (Kind::*load)(const std::string&, engine::ui::TextureType)) const {
        (widget.*load)(path, isFile() ? engine::ui::TextureType::File : engine::ui::TextureType::SpriteFrame);
    }
};

/// These two put the folder of the UI file being read before a file's path.
ImageReference imageOf(engine::JsonValue reference);
ImageReference imageOf(const DocNode& reference);
ImageReference imageOf(const FlatResourceData* reference);

/// From the members `prefix` + "R", "G" and "B".
engine::Color3B colorOf(engine::JsonValue options, const std::string& prefix, const engine::Color3B& fallback);
engine::Rect capInsetsOf(engine::JsonValue options, float fallbackExtent);
/// Nothing unless both members are there.
std::optional<engine::Size> sizeOf(engine::JsonValue options, std::string_view width, std::string_view height);

// A struct that is absent is zero, white or unscaled.

inline engine::Size sizeOf(const FlatSize* size) {
    return size ? engine::Size(size->width(), size->height()) : engine::Size();
}

inline engine::Size sizeOf(const FlatNodeOptions* options) {
    return sizeOf(options ? options->size() : nullptr);
}

inline engine::Color3B colorOf(const FlatColor* color) {
    return color ? engine::Color3B(color->r(), color->g(), color->b()) : engine::Color3B::WHITE;
}

inline engine::Rect capInsetsOf(const FlatCapInsets* insets) {
    return insets ? engine::Rect(insets->x(), insets->y(), insets->width(), insets->height()) : engine::Rect();
}

/// Where and how a flat binary puts a node.
struct Placement {
    explicit Placement(const FlatNodeOptions& options);

    engine::Vec2 position;
    engine::Vec2 scale{1, 1};
    engine::Vec2 rotationSkew;
    engine::Vec2 anchor;
};

/// Lets timelines find the node.
void setTimelineTag(engine::Node& node, int actionTag);

}  // namespace studio
