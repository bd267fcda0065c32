#pragma once

#include <string>

#include "engine/scene/sprites/Sprite.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

/// Scales a renderer of the given natural size to `size`. One without an area gets scale 1, and the answer is false.
bool stretch(Node& renderer, const Size& natural, const Size& size);

inline Vec2 middleOf(const Size& size) {
    return {size.width / 2, size.height / 2};
}

/// One image of a widget: the node that shows it, and the name that it was last asked to show.
template <class Renderer>
struct WidgetImage {
    WidgetImage();

    /// False for an empty name, which is ignored.
    bool load(const std::string& newName, TextureType newType);
    /// Also ignores what was loaded last.
    bool loadIfNew(const std::string& newName, TextureType newType) {
        return (newName != name || newType != type) && load(newName, newType);
    }
    Renderer* operator->() const { return node; }

    RefPtr<Renderer> node;
    std::string name;
    TextureType type = TextureType::File;
};

using SpriteImage = WidgetImage<Sprite>;
/// Starts in plain mode.
using SlicedImage = WidgetImage<Scale9Sprite>;

/// Cuts a bar in plain mode off after `width` points.
void cutOff(const SlicedImage& bar, float width);

}  // namespace engine::ui
