#pragma once

#include <optional>
#include <string_view>

#include "engine/foundation/Data.h"
#include "engine/platform/FontDefinition.h"

namespace engine {

/// Four bytes a pixel: RGBA with premultiplied alpha, rows from the top.
struct TextBitmap {
    Data pixels;
    int width = 0;
    int height = 0;
};

/// Draws word-wrapped UTF-8 text with an installed font or one from the bundle, or with the default font when the
/// named one is missing. All sizes are pixels and the definition's shadow is not drawn. Text larger than a texture can
/// hold is cut to the largest bitmap that can, with a log line; answers nothing when the bitmap would be empty.
std::optional<TextBitmap> drawSystemText(std::string_view text, const FontDefinition& definition);

}  // namespace engine
