/*
 * Turns a request for a font into a shared atlas. Each getter builds a name from its arguments and
 * passes it to findOrMake with a function that creates the font, which runs only when no living
 * atlas has that name. The registry holds weak references, so an entry can outlast its atlas and
 * is tested before use. Low memory purges the atlases through purgeCachedData, and shutdown
 * empties the registry.
 */
#include "engine/text/fonts/FontAtlasCache.h"

#include <algorithm>
#include <unordered_map>

#include "engine/foundation/NumberCast.h"
#include "engine/foundation/StringUtils.h"
#include "engine/foundation/WeakRef.h"
#include "engine/main-loop/Director.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/text/fonts/FontCharMap.h"
#include "engine/text/fonts/FontFNT.h"
#include "engine/text/fonts/FontFreeType.h"

namespace engine {
namespace {

using Registry = std::unordered_map<std::string, WeakRef<FontAtlas>>;

Registry& registry() {
    static auto* atlases = new Registry;  // Never destroyed: labels may still be released while the process exits.
    return *atlases;
}

// A font or atlas that fails to load leaves no entry behind, so the next request under the same
// name tries again.
template <class MakeFont>
RefPtr<FontAtlas> findOrMake(const std::string& name, MakeFont makeFont) {
    // An entry whose atlas has died counts as not found, and is overwritten below.
    if (const auto found = registry().find(name); found != registry().end() && found->second) {
        return found->second.get();
    }
    const RefPtr<Font> font = makeFont();
    RefPtr<FontAtlas> atlas = font ? font->createFontAtlas() : nullptr;
    if (!atlas) return nullptr;

    Director* director = Director::getInstance();
    director->addHook(Director::Hook::LowMemory, &registry(), FontAtlasCache::purgeCachedData);
    director->addHook(Director::Hook::Shutdown, &registry(), [] { registry().clear(); });
    registry()[name] = atlas.get();
    return atlas;
}

std::string imageFontName(const std::string& source) {
    return FontAtlasCache::generateFontName(source, 0, GlyphCollection::CUSTOM, false);
}

// For example, image "7" with cells of 16 by 16 starting at 32 becomes "name:7_16_16_32_CUSTOM_0".
std::string gridFontName(const std::string& image, int itemWidth, int itemHeight, int startCharMap) {
    return imageFontName("name:" + image + StringUtils::format("_%d_%d_%d", itemWidth, itemHeight, startCharMap));
}

const char* collectionName(GlyphCollection glyphs) {
    switch (glyphs) {
        case GlyphCollection::DYNAMIC: return "_DYNAMIC_";
        case GlyphCollection::NEHE: return "_NEHE_";
        case GlyphCollection::ASCII: return "_ASCII_";
        default: return "_CUSTOM_";
    }
}

}  // namespace

RefPtr<FontAtlas> FontAtlasCache::getFontAtlasTTF(const TTFConfig& config) {
    // An outline rules out a distance field, the same rule that the FontFreeType constructor
    // applies.
    const bool distanceField = config.distanceFieldEnabled && config.outlineSize <= 0;
    const int size = distanceField
                         ? numberCast<int>(DistanceFieldFontSize / Director::getInstance()->getContentScaleFactor())
                         : config.fontSize;
    // The name says DYNAMIC whatever config.glyphs holds, so the first request decides which
    // letters are prepared at once.
    const std::string name = generateFontName(config.fontFilePath, size, GlyphCollection::DYNAMIC, distanceField) +
                             "_outline_" + std::to_string(config.outlineSize);
    return findOrMake(name, [&] {
        return FontFreeType::create(config.fontFilePath, size, config.glyphs, config.customGlyphs, distanceField,
                                    config.outlineSize);
    });
}

RefPtr<FontAtlas> FontAtlasCache::getFontAtlasFNT(const std::string& fntFile, const Vec2& imageOffset) {
    // The offset belongs in the name because it shifts every letter's place in the image: one .fnt
    // file at two offsets needs two atlases.
    const std::string name = imageFontName(fntFile) + StringUtils::format("_at_%g_%g", imageOffset.x, imageOffset.y);
    return findOrMake(name, [&] { return FontFNT::create(fntFile, imageOffset); });
}

RefPtr<FontAtlas> FontAtlasCache::getFontAtlasCharMap(const std::string& plistFile) {
    return findOrMake(imageFontName(plistFile), [&] { return FontCharMap::create(plistFile); });
}

RefPtr<FontAtlas> FontAtlasCache::getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight,
                                                      int startCharMap) {
    // This must come before the name is built, which already reads the texture.
    if (!texture) return nullptr;
    return findOrMake(gridFontName(std::to_string(texture->getName()), itemWidth, itemHeight, startCharMap),
                      [&] { return FontCharMap::create(texture, itemWidth, itemHeight, startCharMap); });
}

RefPtr<FontAtlas> FontAtlasCache::getFontAtlasCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                                      int startCharMap) {
    return findOrMake(gridFontName(charMapFile, itemWidth, itemHeight, startCharMap),
                      [&] { return FontCharMap::create(charMapFile, itemWidth, itemHeight, startCharMap); });
}

// The atlas comes by value, so a caller must move its own reference in for the count to reach 1.
// If anyone else still holds the atlas, the entry stays and the answer only tells whether it is
// registered.
bool FontAtlasCache::releaseFontAtlas(RefPtr<FontAtlas> atlas) {
    // A null pointer would otherwise match the entry of an atlas that has died.
    if (!atlas) return false;
    if (atlas->getReferenceCount() == 1) return forget(atlas);
    return std::ranges::any_of(registry(), [&](const auto& entry) { return entry.second.get() == atlas.get(); });
}

bool FontAtlasCache::forget(const FontAtlas* atlas) {
    return std::erase_if(registry(), [&](const auto& entry) { return entry.second.get() == atlas; }) > 0;
}

void FontAtlasCache::purgeCachedData() {
    // A copy, because the users of a purged atlas change the registry.
    for (const Registry atlases = registry(); const auto& [name, atlas] : atlases) {
        // The copied references are weak too, so purging one atlas may already have ended the life
        // of a later one.
        if (atlas) atlas->purgeTexturesAtlas();
    }
}

// For example, "a.ttf" at size 24 with DYNAMIC gives "a.ttf_DYNAMIC_24", and "a.ttf_DYNAMIC_df24"
// as a distance field.
std::string FontAtlasCache::generateFontName(const std::string& fontFile, int size, GlyphCollection glyphs,
                                             bool useDistanceField) {
    return fontFile + collectionName(glyphs) + (useDistanceField ? "df" : "") + std::to_string(size);
}

}  // namespace engine
