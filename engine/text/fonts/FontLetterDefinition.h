#pragma once

namespace engine {

/// One glyph of an atlas. Its rectangle on the page is in points; the other measures are in pixels.
struct FontLetterDefinition {
    char16_t character = 0;
    float U = 0;
    float V = 0;
    float width = 0;
    float height = 0;
    float offsetX = 0;  ///< From the pen to the glyph's left.
    float offsetY = 0;  ///< From the line's top down to the glyph's top.
    int textureID = 0;  ///< The page.
    bool valid = false;
    int xAdvance = 0;
    int clipBottom = 0;  ///< From the glyph's bottom down to the line's bottom.
};

}  // namespace engine
