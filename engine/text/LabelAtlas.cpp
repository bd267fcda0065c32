/*
 * Shows a string as a row of equal cells cut from one texture, with a quad for each byte. The
 * inits lead into one another: a plist yields an image path and cell measures, the path yields a
 * texture, and the texture sets up the atlas before the text goes in. After that setString is the
 * way in for new text: it makes room, has the quads written, and sets the size and the number to
 * draw.
 */
#include "engine/text/LabelAtlas.h"

#include "engine/foundation/NumberCast.h"
#include "engine/foundation/StringUtils.h"
#include "engine/main-loop/Director.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/renderer/textures/TextureCache.h"
#include "engine/text/fonts/FontCharMap.h"

namespace engine {

LabelAtlas* LabelAtlas::create() {
    return makeAutoreleased<LabelAtlas>();
}

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                               int startCharMap) {
    return makeInitialized<LabelAtlas>([&](LabelAtlas& label) {
        return label.initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap);
    });
}

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& plistFile) {
    return makeInitialized<LabelAtlas>([&](LabelAtlas& label) { return label.initWithString(text, plistFile); });
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                                int startCharMap) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(charMapFile);
    return initWithString(text, texture, itemWidth, itemHeight, startCharMap);
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                                int startCharMap) {
    // The atlas has to be set up before setString writes quads to it, and the first character
    // before that too, as it is subtracted from each byte. On failure both text and first
    // character stay as they were.
    if (!initWithTexture(texture, itemWidth, itemHeight, numberCast<int>(text.size()))) return false;
    _mapStartChar = startCharMap;
    setString(text);
    return true;
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& plistFile) {
    const CharMapDescription map = CharMapDescription::read(plistFile);
    return initWithString(text, map.imageFile, map.itemWidth, map.itemHeight, map.firstChar);
}

void LabelAtlas::setString(const std::string& text) {
    _string = text;
    const std::ptrdiff_t length = std::ssize(_string);
    // Room comes first, as the quads are written at every index below the length. A shorter text
    // keeps the larger capacity.
    if (_textureAtlas && length > _textureAtlas->getCapacity()) _textureAtlas->resizeCapacity(length);
    updateAtlasValues();
    // Bytes count, not characters: five bytes in cells of 12 by 20 make 60 by 20, and a two-byte
    // UTF-8 character takes two cells.
    setContentSize(Size(static_cast<float>(length) * static_cast<float>(_itemWidth), static_cast<float>(_itemHeight)));
    _quadsToDraw = length;
}

void LabelAtlas::updateAtlasValues() {
    const Texture2D* texture = getTexture();
    if (!texture || _itemsPerRow == 0) return;
    const auto width = static_cast<float>(_itemWidth);
    const auto height = static_cast<float>(_itemHeight);
    const float scale = _ignoreContentScaleFactor ? 1 : Director::getInstance()->getContentScaleFactor();
    const float cellU = width * scale / static_cast<float>(texture->getPixelsWide());
    const float cellV = height * scale / static_cast<float>(texture->getPixelsHigh());
    const Color4B color(_displayedColor, _displayedOpacity);

    for (size_t i = 0; i < _string.size(); ++i) {
        // A byte below the first character wraps round to a cell far down the map, which is usually blank.
        const uint8_t cell =
            static_cast<uint8_t>(static_cast<uint8_t>(_string[i]) - static_cast<uint8_t>(_mapStartChar));
        // With ten cells to a row and '0' (48) as first character, 'A' (65) is cell 17: column 7,
        // row 1.
        const int column = cell % _itemsPerRow;
        const int row = cell / _itemsPerRow;
        // Texture rows run downwards while y runs upwards, so down = 0 pairs the cell's upper edge
        // in the texture with y = height.
        const auto corner = [&](float across, float down) {
            return TexturedVertex{
                Vec3((static_cast<float>(i) + across) * width, (1 - down) * height, 0),
                color,
                {(static_cast<float>(column) + across) * cellU, (static_cast<float>(row) + down) * cellV}};
        };
        _textureAtlas->updateQuad({corner(0, 0), corner(0, 1), corner(1, 0), corner(1, 1)},
                                  static_cast<std::ptrdiff_t>(i));
    }
}

void LabelAtlas::updateColor() {
    if (!_textureAtlas) return;
    // Colours are multiplied by the opacity where it modifies them: at opacity 128 a channel of
    // 200 becomes 100, the fraction being cut off.
    const float factor = isOpacityModifyRGB() ? static_cast<float>(_displayedOpacity) / 255 : 1;
    const auto dim = [factor](uint8_t channel) { return static_cast<uint8_t>(factor * static_cast<float>(channel)); };
    const Color4B color(dim(_displayedColor.r), dim(_displayedColor.g), dim(_displayedColor.b), _displayedOpacity);
    for (TexturedQuad& quad :
         std::span(_textureAtlas->getQuads(), static_cast<size_t>(_textureAtlas->getTotalQuads()))) {
        quad.setColor(color);
    }
}

std::string LabelAtlas::getDescription() const {
    return StringUtils::format("<LabelAtlas | Tag = %d, Label = '%s'>", getTag(), _string.c_str());
}

}  // namespace engine
