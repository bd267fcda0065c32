#pragma once

#include <string>

#include "engine/text/fonts/Font.h"

namespace engine {

class Texture2D;

/// What the property list of a character map says, with the cell size in points. Missing entries read as empty or 0.
struct CharMapDescription {
    std::string imageFile;
    int itemWidth = 0;
    int itemHeight = 0;
    int firstChar = 0;

    static CharMapDescription read(const std::string& plistFile);
};

/// An image cut into equal cells that hold consecutive characters, row by row from the top left.
class FontCharMap : public Font {
public:
    /// Each answers null without an image or with an empty cell.
    static FontCharMap* create(const std::string& plistFile);
    static FontCharMap* create(const std::string& imageFile, int itemWidth, int itemHeight, int startCharMap);
    static FontCharMap* create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    FontCharMap(Texture2D& texture, int itemWidth, int itemHeight, int startCharMap);
    ~FontCharMap() override;

    RefPtr<FontAtlas> createFontAtlas() override;

private:
    RefPtr<Texture2D> _texture;
    int _itemWidth;
    int _itemHeight;
    int _firstChar;
};

}  // namespace engine
