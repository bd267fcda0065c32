#pragma once

#include <string>

namespace engine {

/// The characters that a scalable font prepares in advance. Any others are prepared when a text needs them.
enum class GlyphCollection { DYNAMIC, NEHE, ASCII, CUSTOM };

/// The size in pixels at which all distance fields are made; labels scale them to the size they want.
inline constexpr int DistanceFieldFontSize = 50;

/// What a label asks of a scalable font.
struct TTFConfig {
    std::string fontFilePath{};
    int fontSize = 12;
    GlyphCollection glyphs = GlyphCollection::DYNAMIC;
    std::string customGlyphs{};  ///< UTF-8.
    bool distanceFieldEnabled = false;
    int outlineSize = 0;  ///< An outline switches the distance field off.
};

}  // namespace engine
