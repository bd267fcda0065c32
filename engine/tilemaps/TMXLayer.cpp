/*
 * Draws a tile layer as one batch, with a quad for a cell that can be drawn and the quads in the
 * order of their cells. `_cellOfQuad` lists those cells in ascending order, so a cell's place in
 * the list is its quad's index in the atlas; inserting or removing a quad means changing the list
 * and shifting the indices of live sprites too. `initWithTilesetInfo` only copies the cells, and
 * `setupTiles` then stamps them with one reused sprite. Later edits work on the cell's sprite when
 * it has one, and otherwise on its bare quad.
 */
#include "engine/tilemaps/TMXLayer.h"

#include <algorithm>

#include "engine/foundation/NumberCast.h"
#include "engine/foundation/StringUtils.h"
#include "engine/main-loop/Director.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/scene/sprites/Sprite.h"

namespace engine {
namespace {

/// How many of a layer's cells are expected to hold a tile; the atlas grows when there are more.
constexpr float kExpectedDensity = 0.35f;

// A negative odd index leaves a remainder of -1 and so counts as even.
bool isOdd(float index) {
    return numberCast<int>(index) % 2 == 1;
}

}  // namespace

TMXLayer* TMXLayer::create(TMXTilesetInfo* tileset, const TMXLayerInfo* layerInfo, const TMXMapInfo* mapInfo) {
    return makeInitialized<TMXLayer>(&TMXLayer::initWithTilesetInfo, tileset, layerInfo, mapInfo);
}

TMXLayer::TMXLayer() = default;
TMXLayer::~TMXLayer() = default;

// Leaves the layer without quads, since `initGrid` brings in the cells only at the end.
bool TMXLayer::initWithTilesetInfo(TMXTilesetInfo* tileset, const TMXLayerInfo* layerInfo, const TMXMapInfo* mapInfo) {
    const RefPtr<Texture2D> texture = loadImage(tileset);
    if (!texture || !layerInfo || !mapInfo) return false;
    removeAllQuads(true);
    const float cells = layerInfo->layerSize.width * layerInfo->layerSize.height;
    // The added 1 keeps the capacity above zero for a tiny or empty layer; 10 by 10 cells reserve
    // 36 quads.
    if (!initWithTexture(texture, numberCast<std::ptrdiff_t>(cells * kExpectedDensity + 1))) return false;
    initGrid(*this, tileset, *layerInfo, *mapInfo);
    _tileOpacity = layerInfo->opacity;
    return true;
}

// A layer whose cells were released returns before anything is removed, and so keeps the quads it
// has.
void TMXLayer::setupTiles() {
    if (_tiles.empty()) return;
    // Not `removeAllChildrenWithCleanup`, which would also zero the cells that are about to be
    // drawn.
    removeAllQuads(true);
    if (!getTexture()) return;
    // Has to precede the stamping, which reads the depth that this takes from the layer's
    // properties.
    prepareToDraw(*this, *getTexture());
    const int cells = _tiles.empty() ? 0 : columns() * rows();  // A departing sprite's script may have freed them.
    // Going upwards, each new cell lands at the end of `_cellOfQuad`, so no earlier quad has to
    // move.
    for (int cell = 0; cell < cells; ++cell) {
        if (canDraw(_tiles[cell])) stampQuad(cell);
    }
}

std::string TMXLayer::getDescription() const {
    return StringUtils::format("<TMXLayer | tag = %d, size = %d,%d>", _tag, numberCast<int>(_mapTileSize.width),
                               numberCast<int>(_mapTileSize.height));
}

// Cells

Vec2 TMXLayer::getPositionAt(const Vec2& coordinate) const {
    // Rows count from the top but points from the bottom, hence `rowsBelow`: with 10 rows of 32
    // pixel tiles at scale 1, orthogonal cell (2, 3) lies at (64, 192).
    const auto [width, height] = _mapTileSize / Director::getInstance()->getContentScaleFactor();
    const float x = coordinate.x;
    const float y = coordinate.y;
    const float rowsBelow = _layerSize.height - y - 1;
    switch (_orientation) {
        case MapOrientation::Orthogonal: return {x * width, rowsBelow * height};
        case MapOrientation::Isometric:
            // In a 10 by 10 layer of 64 by 32 tiles at scale 1, cell (0, 0) lies at (288, 288),
            // the top of the diamond.
            return {(_layerSize.width + x - y - 1) * width / 2, (rowsBelow + _layerSize.height - x - 1) * height / 2};
        // Columns overlap by a quarter of a tile, and odd ones hang half a tile lower.
        case MapOrientation::Hexagonal: return {x * width * 0.75f, rowsBelow * height - (isOdd(x) ? height / 2 : 0)};
        // Rows are half a tile apart, and odd ones start half a tile further right.
        case MapOrientation::Staggered: return {x * width + (isOdd(y) ? width / 2 : 0), rowsBelow * height / 2};
    }
    return Vec2::ZERO;
}

Sprite* TMXLayer::getTileAt(const Vec2& coordinate) {
    const std::optional<int> cell = cellAt(coordinate);
    if (!cell || !canDraw(_tiles[*cell]) || !getTexture()) return nullptr;
    if (Sprite* sprite = spriteOfCell(*cell)) return sprite;

    // The cell needs its quad first, because the sprite takes over that quad's index instead of
    // adding one of its own.
    const std::ptrdiff_t index = stampQuad(*cell);
    Sprite* sprite = makeTileSprite(*cell, getTexture());
    sprite->setBatchNode(this);
    // Makes the sprite write its own quad over the stamped one at its next update.
    sprite->setDirty(true);
    addSpriteWithoutQuad(sprite, static_cast<int>(index), *cell);
    return sprite;
}

void TMXLayer::setTileGID(uint32_t gid, const Vec2& coordinate, TileFlags flags) {
    // Tested before the flags are merged in, as an empty GID with flags would no longer be zero.
    if (tileIdOf(gid) == 0) return removeTileAt(coordinate);
    gid |= tileFlagsOf(flags);
    const std::optional<int> cell = cellAt(coordinate);
    if (!cell || gid == _tiles[*cell] || !canDraw(gid) || !getTexture()) return;

    Sprite* sprite = spriteOfCell(*cell);
    // Before the cell changes, because `retileSprite` compares the new flags with the old ones
    // still stored there.
    if (sprite) retileSprite(*sprite, *cell, gid);
    _tiles[*cell] = gid;
    // After the cell changes, because `stampQuad` reads the GID from it.
    if (!sprite) stampQuad(*cell);
}

void TMXLayer::removeTileAt(const Vec2& coordinate) {
    const std::optional<int> cell = cellAt(coordinate);
    if (!cell) return;
    // `removeChild` empties the cell and unlists its quad, so nothing is left to do here.
    if (Sprite* sprite = spriteOfCell(*cell)) return removeChild(sprite, true);

    _tiles[*cell] = 0;
    if (const std::optional<std::ptrdiff_t> index = unlistQuad(*cell)) {
        _textureAtlas->removeQuadAtIndex(*index);
        // The quads behind the gap have moved down by one, and the sprites that own them must
        // follow.
        shiftSprites(*index, -1);
    }
}

bool TMXLayer::setTiles(std::vector<uint32_t> tiles) {
    // More tiles than cells are accepted; the surplus lets `setLayerSize` enlarge the layer later.
    if (std::cmp_less(tiles.size(), columns() * rows())) return false;
    _tiles = std::move(tiles);
    return true;
}

// Quads

std::ptrdiff_t TMXLayer::stampQuad(int cell) {
    if (!_stamp || _stamp->getTexture() != getTexture()) {
        _stamp = Sprite::createWithTexture(getTexture(), Rect::ZERO);
    }
    // Out of the batch, or setting it up would write over the quad that it made last.
    _stamp->setBatchNode(nullptr);
    // The rectangle comes first, since a diagonal flip is placed by the size that it gives the
    // stamp.
    _stamp->setTextureRect(textureRectOf(_tiles[cell]));
    setupTileSprite(_stamp, coordinateOf(cell), _tiles[cell]);

    // With quads for cells 2, 5 and 9, cell 7 gets index 2, and a sprite of cell 9 moves from
    // index 2 to 3.
    const auto place = std::ranges::lower_bound(_cellOfQuad, cell);
    const std::ptrdiff_t index = place - _cellOfQuad.begin();
    if (place == _cellOfQuad.end() || *place != cell) {
        _cellOfQuad.insert(place, cell);
        shiftSprites(index, 1);
        insertQuadFromSprite(_stamp, index);
    } else {
        // The cell already has a quad, so the stamp joins the batch at that index and overwrites
        // it in place.
        _stamp->setBatchNode(this);
        _stamp->setAtlasIndex(index);
        _stamp->setDirty(true);
        _stamp->updateTransform();
    }
    return index;
}

// Changes only the list; `removeTileAt` takes the quad out of the atlas itself.
std::optional<std::ptrdiff_t> TMXLayer::unlistQuad(int cell) {
    const auto place = std::ranges::lower_bound(_cellOfQuad, cell);
    if (place == _cellOfQuad.end() || *place != cell) return std::nullopt;
    const std::ptrdiff_t index = place - _cellOfQuad.begin();
    _cellOfQuad.erase(place);
    return index;
}

// Also the children of tile sprites, whose quads follow those of all the cells.
void TMXLayer::shiftSprites(std::ptrdiff_t firstIndex, std::ptrdiff_t by) {
    for (Sprite* sprite : _descendants) {
        const std::ptrdiff_t index = sprite->getAtlasIndex();
        // An index beyond the atlas's capacity is left as it is.
        if (index >= firstIndex && index <= _textureAtlas->getCapacity()) sprite->setAtlasIndex(index + by);
    }
}

void TMXLayer::removeAllQuads(bool cleanup) {
    // Both lists go before the children do, so code that runs during their cleanup finds no entry
    // for a sprite that is leaving.
    _tileSprites.clear();
    _cellOfQuad.clear();
    SpriteBatchNode::removeAllChildrenWithCleanup(cleanup);
}

// Children and drawing

void TMXLayer::removeChild(Node* child, bool cleanup) {
    // `dropTileSprite` gives up the layer's own reference, so this one keeps the child alive until
    // the base class has finished with it.
    const RefPtr<Node> held(child);
    if (const std::optional<int> cell = dropTileSprite(child)) unlistQuad(*cell);
    SpriteBatchNode::removeChild(child, cleanup);
}

void TMXLayer::removeAllChildrenWithCleanup(bool cleanup) {
    // Zeroes the cells but keeps their number, so unlike after `releaseMap` the layer can still be
    // edited.
    std::ranges::fill(_tiles, 0);
    removeAllQuads(cleanup);
}

void TMXLayer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // Queued ahead of the batch's own command and with the same global order, so the threshold is
    // set before the tiles are drawn.
    if (renderer) queueAlphaThreshold(*renderer, _alphaCommand, _globalZOrder);
    SpriteBatchNode::draw(renderer, transform, flags);
}

}  // namespace engine
