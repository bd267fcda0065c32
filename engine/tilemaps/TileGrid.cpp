/*
 * Keeps the cells of a tile layer and works out which part of the image a cell shows, how it is
 * flipped and how deep it lies. The cells form one array, row after row, and `cellAt` turns a
 * coordinate into an index or into nothing when it is outside or the cells are freed. `initGrid`
 * has to run first, then `prepareToDraw`, which settles whether depth is fixed or automatic;
 * `vertexZForTile` and `queueAlphaThreshold` both go by that choice. `_tileSprites` maps a cell's
 * index to the sprite standing for it, and `dropTileSprite` clears both together.
 */
#include "engine/tilemaps/TileGrid.h"

#include <algorithm>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/NumberCast.h"
#include "engine/main-loop/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/programs/GLProgramCache.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/renderer/textures/TextureCache.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/tilemaps/format/TMXMapInfo.h"

namespace engine {
namespace {

float contentScale() {
    return Director::getInstance()->getContentScaleFactor();
}

GLProgram* alphaTestProgram() {
    static const std::string kKey = GLProgram::kPositionTextureAlphaTest;
    return GLProgramCache::getInstance()->getGLProgram(kKey);
}

}  // namespace

TileGrid::TileGrid() = default;
TileGrid::~TileGrid() = default;

// Setting up

// An image that is not there is the map's to report, with the layer it costs.
Texture2D* TileGrid::loadImage(const TMXTilesetInfo* tileset) {
    // A missing file is caught here, before the texture cache is asked to load it.
    if (!tileset || !FileUtils::getInstance()->isFileExist(tileset->sourceImage)) return nullptr;
    return Director::getInstance()->getTextureCache()->addImage(tileset->sourceImage);
}

// `node` is the same object as this grid, passed in because TileGrid is not itself a Node.
void TileGrid::initGrid(Node& node, TMXTilesetInfo* tileset, const TMXLayerInfo& layerInfo, const TMXMapInfo& mapInfo) {
    _layerName = layerInfo.name;
    _properties = layerInfo.getProperties();
    _tiles = layerInfo.tiles;
    // `setLayerSize` checks the new size against the cells just copied. Starting from zero, a
    // layer with too few cells ends up with no columns or rows instead of an old size that its
    // cells may not fill.
    _layerSize = Size::ZERO;
    setLayerSize(layerInfo.layerSize);
    _tileset = tileset;
    _mapTileSize = mapInfo.getTileSize();
    _orientation = mapInfo.getOrientation();
    _vertexZ = 0;

    // The plain product for all orientations, even where the rows or columns overlap.
    const Size pixels(_layerSize.width * _mapTileSize.width, _layerSize.height * _mapTileSize.height);
    node.setPosition(layerOffset(layerInfo.offset) / contentScale());
    node.setContentSize(pixels / contentScale());
}

// Turns an offset in tiles into pixels, with y negated because the map counts downwards and nodes
// upwards. Isometric tiles of 64 by 32 move (2, 1) to (32, -48). A hexagonal layer gets no offset.
Vec2 TileGrid::layerOffset(const Vec2& tiles) const {
    const auto [width, height] = _mapTileSize;
    switch (_orientation) {
        case MapOrientation::Orthogonal: return {tiles.x * width, -tiles.y * height};
        case MapOrientation::Isometric: return {(tiles.x - tiles.y) * width / 2, -(tiles.x + tiles.y) * height / 2};
        case MapOrientation::Staggered:
            // Compared with zero and not with 1, so that negative odd rows are shifted as well.
            return {tiles.x * width + (numberCast<int>(tiles.y) % 2 != 0 ? width / 2 : 0), -tiles.y * height / 2};
        default: return Vec2::ZERO;
    }
}

void TileGrid::prepareToDraw(Node& node, Texture2D& texture) {
    if (_tileset) _tileset->imageSize = texture.getContentSizeInPixels();
    // Smoothing would blend each tile with its neighbours in the image.
    texture.setAliasTexParameters();

    const Value& vertexZ = valueAt(_properties, "cc_vertexz");
    if (vertexZ.asString() == "automatic") {
        // Without a value, `vertexZForTile` asks `automaticVertexZ` for each tile, and
        // `queueAlphaThreshold` starts to queue its command.
        _vertexZ.reset();
        _alphaThreshold = valueAt(_properties, "cc_alpha_func").asFloat();
        // Tiles at different depths need their transparent pixels discarded; with depth testing
        // on, those would hide what is drawn behind them later.
        node.setGLProgram(alphaTestProgram());
    } else {
        _vertexZ = vertexZ.asInt();
    }
}

void TileGrid::queueAlphaThreshold(Renderer& renderer, CustomCommand& command, float globalOrder) const {
    if (_vertexZ) return;
    command.init(globalOrder);
    // Runs when the renderer reaches the command, not now, so both the command and this grid have
    // to exist until then.
    command.func = [this] {
        if (GLProgram* program = alphaTestProgram()) {
            program->setUniformLocationWith1f(program->getUniformLocation(GLProgram::kAlphaValueUniform),
                                              _alphaThreshold);
        }
    };
    renderer.addCommand(&command);
}

// Cells

void TileGrid::setLayerSize(const Size& size) {
    // An unacceptable size leaves the old one in place. A new width also changes which cell a
    // coordinate means: 100 cells taken as 5 by 5 put (0, 1) at index 5, where 10 by 10 put it at
    // 10.
    const std::optional<size_t> cells = countCells(size);
    if (cells && (_tiles.empty() || *cells <= _tiles.size())) _layerSize = size;
}

std::optional<int> TileGrid::cellAt(const Vec2& coordinate) const {
    const int column = numberCast<int>(coordinate.x);
    const int row = numberCast<int>(coordinate.y);
    // The signs are tested on the floats, as -0.5 could become 0 in the cast and pass for the
    // first cell. With 10 columns, (3, 2) gives index 23.
    const bool inside = coordinate.x >= 0 && coordinate.y >= 0 && column < columns() && row < rows();
    return inside && !_tiles.empty() ? std::optional(column + row * columns()) : std::nullopt;
}

// The reverse of `cellAt`: with 10 columns, 23 gives (3, 2). The layer must have at least one
// column.
Vec2 TileGrid::coordinateOf(int cell) const {
    const int row = cell / columns();
    return {static_cast<float>(cell % columns()), static_cast<float>(row)};
}

// Outside the layer, or once the cells are freed, the answer is 0 and `flags` receives the flags
// of 0.
uint32_t TileGrid::getTileGIDAt(const Vec2& coordinate, TileFlags* flags) const {
    const std::optional<int> cell = cellAt(coordinate);
    const uint32_t gid = cell ? _tiles[*cell] : 0;
    if (flags) *flags = tileFlagsOf(gid);
    return tileIdOf(gid);
}

Rect TileGrid::textureRectOf(uint32_t gid) const {
    // Uses the tileset unchecked, so `canDraw` has to come first.
    const Rect pixels = _tileset->getRectForGID(gid);
    return {pixels.origin / contentScale(), pixels.size / contentScale()};
}

int TileGrid::vertexZForTile(const Vec2& coordinate) const {
    return _vertexZ ? *_vertexZ : automaticVertexZ(coordinate);
}

// Depths stay below zero and rise towards the viewer. In a 10 by 10 layer, isometric cells run
// from -20 at (0, 0) to -2 at (9, 9), and orthogonal rows from -10 to -1. Hexagonal cells all get
// 0.
int TileGrid::automaticVertexZ(const Vec2& coordinate) const {
    switch (_orientation) {
        case MapOrientation::Isometric:
            return numberCast<int>(coordinate.x + coordinate.y - _layerSize.width - _layerSize.height);
        case MapOrientation::Orthogonal:
        case MapOrientation::Staggered: return numberCast<int>(coordinate.y - _layerSize.height);
        default: return 0;
    }
}

// Sprites

void TileGrid::setupTileSprite(Sprite* sprite, const Vec2& coordinate, uint32_t gid) const {
    if (!sprite) return;
    const bool horizontal = gid & kTileFlippedHorizontally;
    const bool vertical = gid & kTileFlippedVertically;
    const bool diagonal = gid & kTileFlippedDiagonally;
    const Size& size = sprite->getContentSize();

    // A diagonal flip is a quarter turn about the centre, mirrored unless exactly one other flip undoes that.
    sprite->setAnchorPoint(diagonal ? Vec2(0.5f, 0.5f) : Vec2::ZERO);
    // A quarter turn swaps the sides, so the centre of a 32 by 48 tile lies (24, 16) from the
    // cell's corner.
    sprite->setPosition(getPositionAt(coordinate) + (diagonal ? Vec2(size.height, size.width) / 2 : Vec2::ZERO));
    sprite->setRotation(!diagonal ? 0.0f : horizontal ? 90.0f : 270.0f);
    // Diagonal with horizontal is a plain turn by 90 degrees, and with vertical one by 270.
    // Diagonal alone is 270 mirrored, and all three together are 90 mirrored.
    sprite->setFlippedX(diagonal ? horizontal == vertical : horizontal);
    sprite->setFlippedY(!diagonal && vertical);
    sprite->setPositionZ(static_cast<float>(vertexZForTile(coordinate)));
    sprite->setOpacity(tileOpacity());
}

Sprite* TileGrid::spriteOfCell(int cell) const {
    const auto found = _tileSprites.find(cell);
    return found == _tileSprites.end() ? nullptr : found->second.get();
}

Sprite* TileGrid::makeTileSprite(int cell, Texture2D* texture) {
    Sprite* sprite = Sprite::createWithTexture(texture, textureRectOf(_tiles[cell]));
    // Passing no flags still sets the place, depth and opacity.
    setupTileSprite(sprite, coordinateOf(cell), kTileUnflipped);
    _tileSprites[cell] = sprite;
    return sprite;
}

// A sprite that the game has moved stays where it is, unless flags have to be applied or taken off.
void TileGrid::retileSprite(Sprite& sprite, int cell, uint32_t gid) const {
    const Rect rect = textureRectOf(gid);
    // The size is given along with the rectangle, so the sprite takes the new tile's size.
    sprite.setTextureRect(rect, false, rect.size);
    const bool flipped = sprite.isFlippedX() || sprite.isFlippedY() || sprite.getRotation() != 0;
    // `_tiles[cell]` is still the old GID here. A plain tile replacing a flipped one resets the
    // sprite only if it still shows a flip or a turn.
    if (tileFlagsOf(gid) || (tileFlagsOf(_tiles[cell]) && flipped)) setupTileSprite(&sprite, coordinateOf(cell), gid);
}

// Searches by pointer, as the map is keyed by cell. Erasing the entry releases its reference, so
// the caller must hold the child if it needs it afterwards.
std::optional<int> TileGrid::dropTileSprite(const Node* child) {
    const auto found = std::ranges::find_if(_tileSprites, [&](const auto& entry) { return entry.second == child; });
    if (found == _tileSprites.end()) return std::nullopt;
    const int cell = found->first;
    _tileSprites.erase(found);
    // The cells may have been freed while the sprite lived on; its index is answered all the same.
    if (std::cmp_less(cell, _tiles.size())) _tiles[cell] = 0;
    return cell;
}

}  // namespace engine
