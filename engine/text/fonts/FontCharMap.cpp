/*
 * Makes fonts from images that are cut into a grid of equal cells. The three create functions form
 * a chain: a property list yields an image file and cell size, the file yields a texture, and the
 * last one checks the values and builds the font. createFontAtlas then computes every letter from
 * its cell number, without looking at the pixels.
 */
#include "engine/text/fonts/FontCharMap.h"

#include <algorithm>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/NumberCast.h"
#include "engine/main-loop/Director.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/renderer/textures/TextureCache.h"
#include "engine/text/fonts/FontAtlas.h"

namespace engine {

CharMapDescription CharMapDescription::read(const std::string& plistFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(plistFile);
    ValueMap values = files->getValueMapFromFile(path);
    const float scale = Director::getInstance()->getContentScaleFactor();
    // The list gives sizes in pixels; with a content scale of 2, an itemWidth of 32 becomes 16
    // points.
    const auto points = [&](const char* key) {
        return numberCast<int>(static_cast<float>(values[key].asInt()) / scale);
    };
    // The image is looked for in the directory where the property list was found.
    return {.imageFile = path.substr(0, path.rfind('/')) + '/' + values["textureFilename"].asString(),
            .itemWidth = points("itemWidth"),
            .itemHeight = points("itemHeight"),
            .firstChar = values["firstChar"].asInt()};
}

FontCharMap* FontCharMap::create(const std::string& plistFile) {
    const CharMapDescription map = CharMapDescription::read(plistFile);
    return create(map.imageFile, map.itemWidth, map.itemHeight, map.firstChar);
}

FontCharMap* FontCharMap::create(const std::string& imageFile, int itemWidth, int itemHeight, int startCharMap) {
    return create(Director::getInstance()->getTextureCache()->addImage(imageFile), itemWidth, itemHeight, startCharMap);
}

FontCharMap* FontCharMap::create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    // Missing entries of a property list arrive here as 0. Refusing them keeps createFontAtlas
    // from dividing by zero.
    if (!texture || itemWidth <= 0 || itemHeight <= 0) return nullptr;
    return makeAutoreleased<FontCharMap>(*texture, itemWidth, itemHeight, startCharMap);
}

FontCharMap::FontCharMap(Texture2D& texture, int itemWidth, int itemHeight, int startCharMap)
    : _texture(&texture), _itemWidth(itemWidth), _itemHeight(itemHeight), _firstChar(startCharMap) {}

FontCharMap::~FontCharMap() = default;

RefPtr<FontAtlas> FontCharMap::createFontAtlas() {
    // A character has 16 bits, so cells beyond 65536 would only repeat codes already given out.
    constexpr int64_t kCharacterCodes = 0x10000;
    const auto width = static_cast<float>(_itemWidth);
    const auto height = static_cast<float>(_itemHeight);
    // The counts are 64 bits wide so that their product cannot overflow.
    const int64_t columns = numberCast<int>(_texture->getContentSize().width / width);
    const int64_t rows = numberCast<int>(_texture->getContentSize().height / height);
    // The advance is in pixels, unlike the cell's rectangle, which stays in points: 16 points at a
    // scale of 2 advance by 32.
    const int advance = numberCast<int>(width * Director::getInstance()->getContentScaleFactor());

    auto atlas = makeRef<FontAtlas>(*this);
    atlas->setCommonLineHeight(height);
    atlas->addTexture(_texture, 0);
    // A texture of 256 by 64 points with cells of 16 by 16 has 16 columns and 4 rows. If the first
    // character is 32, cell 20 lies in row 1, column 4, and gives character 52 at U 64, V 16.
    // Without columns the loop never runs, so the division by columns is never reached with zero.
    for (int64_t cell = 0; cell < std::min(rows * columns, kCharacterCodes); ++cell) {
        const int64_t row = cell / columns;
        const int64_t column = cell % columns;
        atlas->addLetterDefinition({.character = static_cast<char16_t>(_firstChar + cell),
                                    .U = static_cast<float>(column) * width,
                                    .V = static_cast<float>(row) * height,
                                    .width = width,
                                    .height = height,
                                    .valid = true,
                                    .xAdvance = advance});
    }
    return atlas;
}

}  // namespace engine
