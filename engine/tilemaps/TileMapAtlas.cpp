/*
 * Draws a tile map whose cells are the pixels of a TGA image: a pixel's first byte picks the item
 * on the tile sheet, and zero leaves the cell empty. Loading counts the filled cells to size the
 * atlas, then `updateAtlasValues` gives each of them a quad and notes its index in `_quadOfCell`.
 * `setTile` uses that index to rewrite a single quad. Once `releaseMap` has dropped the image, the
 * quads remain but cells can no longer be read or changed.
 */
#include "engine/tilemaps/TileMapAtlas.h"

#include <algorithm>

#include "engine/foundation/FileUtils.h"
#include "engine/main-loop/Director.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/images/ImageTGA.h"
#include "engine/renderer/textures/Texture2D.h"

namespace engine {
namespace {

constexpr size_t kBytesPerCell = 3;

uint8_t itemOfCell(const ImageTGA& map, size_t cell) {
    return map.imageData[cell * kBytesPerCell];
}

size_t countCells(const ImageTGA& map) {
    return map.imageData.size() / kBytesPerCell;
}

// Skips the same cells as `updateAtlasValues`, so the atlas has exactly as many quads as that
// writes.
int countTiles(const ImageTGA& map) {
    int tiles = 0;
    for (size_t cell = 0; cell < countCells(map); ++cell) {
        if (itemOfCell(map, cell) != 0) ++tiles;
    }
    return tiles;
}

}  // namespace

TileMapAtlas* TileMapAtlas::create(const std::string& tileFile, const std::string& mapFile, int tileWidth,
                                   int tileHeight) {
    return makeInitialized<TileMapAtlas>(&TileMapAtlas::initWithTileFile, tileFile, mapFile, tileWidth, tileHeight);
}

TileMapAtlas::TileMapAtlas() = default;
TileMapAtlas::~TileMapAtlas() = default;

bool TileMapAtlas::initWithTileFile(const std::string& tileFile, const std::string& mapFile, int tileWidth,
                                    int tileHeight) {
    std::unique_ptr<ImageTGA> map = tgaLoad(FileUtils::getInstance()->fullPathForFilename(mapFile));
    // Other pixel depths are refused because cells are addressed in steps of three bytes.
    if (!map || map->status != ImageTGA::Status::OK || map->pixelDepth != kBytesPerCell * 8) return false;
    if (!AtlasNode::initWithTileFile(tileFile, tileWidth, tileHeight, countTiles(*map))) return false;

    // Stored only when nothing can fail any more, and before `updateAtlasValues`, which does
    // nothing without it.
    _map = std::move(map);
    updateAtlasValues();
    setContentSize({static_cast<float>(_map->width) * static_cast<float>(tileWidth),
                    static_cast<float>(_map->height) * static_cast<float>(tileHeight)});
    return true;
}

void TileMapAtlas::releaseMap() {
    _map.reset();
    _quadOfCell = std::vector<int>();
}

std::optional<size_t> TileMapAtlas::cellAt(const Vec2& position) const {
    // Compares floats before the cast, so negative positions are refused and not cut to 0. In a
    // map 10 wide, (3, 2) is cell 23.
    const auto inside = [](float index, int count) { return index >= 0 && index < static_cast<float>(count); };
    if (!_map || !inside(position.x, _map->width) || !inside(position.y, _map->height)) return std::nullopt;
    return static_cast<size_t>(position.x) + static_cast<size_t>(position.y) * _map->width;
}

Color3B TileMapAtlas::getTileAt(const Vec2& position) const {
    const std::optional<size_t> cell = cellAt(position);
    // An outside position looks the same as an empty cell whose three bytes are zero.
    if (!cell) return Color3B::BLACK;
    const uint8_t* pixel = &_map->imageData[*cell * kBytesPerCell];
    return {pixel[0], pixel[1], pixel[2]};
}

void TileMapAtlas::setTile(const Color3B& tile, const Vec2& position) {
    const std::optional<size_t> cell = cellAt(position);
    // An empty cell has no quad of its own. Its entry in `_quadOfCell` is still 0, so filling it
    // would overwrite the quad of another tile.
    if (!cell || itemOfCell(*_map, *cell) == 0) return;
    std::ranges::copy(std::array{tile.r, tile.g, tile.b}, &_map->imageData[*cell * kBytesPerCell]);
    writeQuadForTile(*cell);
}

void TileMapAtlas::updateAtlasValues() {
    if (!_map) return;
    _quadOfCell.resize(countCells(*_map));
    int quads = 0;
    // Numbers the quads column by column: in a full map of 3 by 2, cells 0 and 3 get quads 0 and
    // 1, and cells 1 and 4 get 2 and 3.
    for (int column = 0; column < _map->width; ++column) {
        for (size_t cell = column; cell < countCells(*_map); cell += _map->width) {
            if (itemOfCell(*_map, cell) == 0) continue;
            // Set before the call below, which looks up where to write.
            _quadOfCell[cell] = quads++;
            writeQuadForTile(cell);
        }
    }
    _quadsToDraw = quads;
}

void TileMapAtlas::writeQuadForTile(size_t cell) {
    const Texture2D* sheet = getTexture();
    if (!sheet) return;
    const auto gridPosition = [](size_t index, size_t perRow) {
        const size_t row = index / perRow;
        return Vec2(static_cast<float>(index % perRow), static_cast<float>(row));
    };
    const Vec2 place = gridPosition(cell, _map->width);
    // With 8 items in a row, item 9 is in column 1 of row 1. The lower bound of 1 avoids a
    // division by zero.
    const Vec2 item = gridPosition(itemOfCell(*_map, cell), std::max(_itemsPerRow, 1));
    const Size size(static_cast<float>(_itemWidth), static_cast<float>(_itemHeight));
    // Positions are in points, but the sheet is measured in pixels, so texture coordinates need
    // the scaled size.
    const Size pixels = size * Director::getInstance()->getContentScaleFactor();

    // The sheet counts its rows from the top.
    const auto vertex = [&](float right, float up) {
        // `right` and `up` are 0 or 1 and select a corner. The map's row 0 is at the bottom, while
        // on the sheet `up` 1 has to give the item's upper edge, hence `1 - up`.
        return TexturedVertex{{(place.x + right) * size.width, (place.y + up) * size.height, 0},
                              Color4B(_displayedColor, _displayedOpacity),
                              {(item.x + right) * pixels.width / static_cast<float>(sheet->getPixelsWide()),
                               (item.y + 1 - up) * pixels.height / static_cast<float>(sheet->getPixelsHigh())}};
    };
    // The corners go in as top left, bottom left, top right, bottom right.
    _textureAtlas->updateQuad({vertex(0, 1), vertex(0, 0), vertex(1, 1), vertex(1, 0)}, _quadOfCell[cell]);
}

}  // namespace engine
