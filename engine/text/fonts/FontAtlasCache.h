#pragma once

#include <string>

#include "engine/math/Vec2.h"
#include "engine/text/fonts/FontAtlas.h"
#include "engine/text/fonts/TTFConfig.h"

namespace engine {

/// Lets all labels with the same font at the same size share one atlas. The cache owns nothing: an atlas lasts while
/// somebody holds it. Every getter answers null when the font cannot be loaded.
class FontAtlasCache {
public:
    FontAtlasCache() = delete;

    /// Configurations that differ only in their glyph collection share an atlas, as do all sizes of a distance field.
    static RefPtr<FontAtlas> getFontAtlasTTF(const TTFConfig& config);
    static RefPtr<FontAtlas> getFontAtlasFNT(const std::string& fntFile, const Vec2& imageOffset = {});
    static RefPtr<FontAtlas> getFontAtlasCharMap(const std::string& plistFile);
    static RefPtr<FontAtlas> getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    static RefPtr<FontAtlas> getFontAtlasCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                                 int startCharMap);

    /// Gives an atlas back, and its entry with the last reference. Answers whether the cache knew the atlas.
    static bool releaseFontAtlas(RefPtr<FontAtlas> atlas);
    /// Removes an atlas's entry, so that the next request makes a new one.
    static bool forget(const FontAtlas* atlas);
    /// Purges every atlas that has grown past one page.
    static void purgeCachedData();

    static std::string generateFontName(const std::string& fontFile, int size, GlyphCollection glyphs,
                                        bool useDistanceField);
};

}  // namespace engine
