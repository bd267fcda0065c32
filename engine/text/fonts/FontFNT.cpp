/*
 * Builds bitmap fonts from .fnt files, parsing each file once and keeping the result under its
 * file name. FontFNT::create gets the parsed configuration and proves that its page image can be
 * loaded before it makes a font. createFontAtlas fetches the page again and turns the parsed
 * letters into definitions, converting rectangles from pixels to points. The configurations are
 * reference counted, so emptying the cache does not disturb fonts in use.
 */
#include "engine/text/fonts/FontFNT.h"

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Refusal.h"
#include "engine/main-loop/Director.h"
#include "engine/renderer/textures/TextureCache.h"
#include "engine/text/fonts/FontAtlas.h"

namespace engine {
namespace {

using Configurations = std::unordered_map<std::string, RefPtr<BMFontConfiguration>>;

Configurations& configurations() {
    static auto* cache = new Configurations;  // Emptied when the engine shuts down, not when the process exits.
    return *cache;
}

// A file that fails to parse is not remembered, so it is read again at the next request. The
// pointer returned is not owning; FontFNT::create hands it to a font, which takes its own
// reference.
BMFontConfiguration* cachedConfiguration(const std::string& fntFile) {
    if (const auto found = configurations().find(fntFile); found != configurations().end()) return found->second;
    BMFontConfiguration* configuration = BMFontConfiguration::create(fntFile);
    if (!configuration) return nullptr;

    for (const Director::Hook moment : {Director::Hook::LowMemory, Director::Hook::Shutdown}) {
        Director::getInstance()->addHook(moment, &configurations(), FontFNT::purgeCachedData);
    }
    configurations().emplace(fntFile, configuration);
    return configuration;
}

Texture2D* pageOf(const BMFontConfiguration& configuration) {
    return Director::getInstance()->getTextureCache()->addImage(configuration.getAtlasName());
}

}  // namespace

FontFNT* FontFNT::create(const std::string& fntFile, const Vec2& imageOffset) {
    BMFontConfiguration* configuration = cachedConfiguration(fntFile);
    if (!configuration) return nullptr;
    const std::string& page = configuration->getAtlasName();
    // The configuration may parse well and still name no image. The message depends on the kind of
    // file, because a text file can have a page line whose name could not be read.
    if (page.empty()) {
        logRefusal("Font", fntFile,
                   configuration->isBinary()   ? "it names no page image (pages block)"
                   : configuration->hasPages() ? "it names no page image: its page line must give the name in double "
                                                 "quotes, as file=\"a.png\""
                                               : "it names no page image: it has no page line",
                   {});
        return nullptr;
    }
    // Testing for the file before loading it allows a message that lists the paths tried.
    if (!FileUtils::getInstance()->isFileExist(page)) {
        logRefusal("Font", fntFile, "its page image \"" + printable(page) + "\" (page file) is not found",
                   FileUtils::getInstance()->pathsTried(page));
        return nullptr;
    }
    // The texture itself is not kept here; this only makes sure that the image loads, so that a
    // font is not made without a page.
    if (!pageOf(*configuration)) return nullptr;
    return makeAutoreleased<FontFNT>(*configuration, imageOffset);
}

void FontFNT::purgeCachedData() {
    configurations().clear();
}

// The offset arrives in pixels and is kept in points, ready to be added to the converted
// rectangles.
FontFNT::FontFNT(BMFontConfiguration& configuration, const Vec2& imageOffset)
    : _configuration(&configuration), _imageOffset(imageOffset / Director::getInstance()->getContentScaleFactor()) {}

RefPtr<FontAtlas> FontFNT::createFontAtlas() {
    // Without letters or a line height there is nothing to lay out; the null answer also keeps
    // FontAtlasCache from registering the font.
    if (_configuration->getDefinitions().empty() || _configuration->getCommonHeight() == 0) return nullptr;
    Texture2D* page = pageOf(*_configuration);
    if (!page) return nullptr;

    auto atlas = makeRef<FontAtlas>(*this);
    atlas->setCommonLineHeight(static_cast<float>(_configuration->getCommonHeight()));
    atlas->addTexture(page, 0);
    const float scale = Director::getInstance()->getContentScaleFactor();
    // Only the rectangle is converted to points; offsets and advance stay in pixels. At a scale of
    // 2, a letter at x 100 in a page that lies 10 pixels into the image gets U 100 / 2 + 5 = 55,
    // while an advance of 20 stays 20.
    for (const auto& [id, letter] : _configuration->getDefinitions()) {
        if (id > 0xFFFF) continue;  // Labels work on UTF-16 units; the low bits alone would name another letter.
        atlas->addLetterDefinition({.character = static_cast<char16_t>(id),
                                    .U = letter.rect.origin.x / scale + _imageOffset.x,
                                    .V = letter.rect.origin.y / scale + _imageOffset.y,
                                    .width = letter.rect.size.width / scale,
                                    .height = letter.rect.size.height / scale,
                                    .offsetX = static_cast<float>(letter.xOffset),
                                    .offsetY = static_cast<float>(letter.yOffset),
                                    .valid = true,
                                    .xAdvance = letter.xAdvance});
    }
    return atlas;
}

int FontFNT::lookUpKerning(char16_t first, char16_t second) const {
    return _configuration->getKerning(first, second);
}

}  // namespace engine
