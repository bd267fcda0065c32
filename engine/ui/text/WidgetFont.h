#pragma once

#include <string>

#include "engine/text/Label.h"

namespace engine::ui {

enum class FontType { System, TTF };

/// The font that a widget has chosen for its label. Until a setter runs, the label keeps its own.
struct WidgetFont {
    /// The name of an existing file is a scalable font, any other a system font.
    void setName(Label& label, const std::string& newName);
    void setSize(Label& label, float newSize);

    std::string name = "Thonburi";
    int size = 10;
    FontType type = FontType::System;
};

}  // namespace engine::ui
