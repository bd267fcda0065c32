/*
 * Draws a tile layer from one mesh of quads, of which the cells in the window are selected by
 * index. A draw rebuilds the mesh if an edit or a resize has outdated it, turns the window into a
 * range of cells, selects that range if it differs from the last one, and queues commands for each
 * vertex z. A cell is drawn either by the mesh or by a sprite child, so edits must keep the stored
 * GIDs, the sprites and `_meshSize` in step. Resetting `_meshSize` is how an edit asks for new
 * quads.
 */
#include "engine/tilemaps/fast/FastTMXLayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/foundation/NumberCast.h"
#include "engine/foundation/StringUtils.h"
#include "engine/main-loop/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/scene/sprites/Sprite.h"

namespace engine::experimental {
namespace {

// Map files measure in pixels and nodes in points: at a scale factor of 2, a tile of 64 pixels is
// 32 points wide.
Size inPoints(const Size& pixels) {
    return pixels / Director::getInstance()->getContentScaleFactor();
}

}  // namespace

TMXLayer* TMXLayer::create(TMXTilesetInfo* tileset, const TMXLayerInfo* layerInfo, const TMXMapInfo* mapInfo) {
    return makeInitialized<TMXLayer>(&TMXLayer::initWithTilesetInfo, tileset, layerInfo, mapInfo);
}

TMXLayer::TMXLayer() = default;
TMXLayer::~TMXLayer() = default;

bool TMXLayer::initWithTilesetInfo(TMXTilesetInfo* tileset, const TMXLayerInfo* layerInfo, const TMXMapInfo* mapInfo) {
    Texture2D* texture = loadImage(tileset);
    if (!texture || !layerInfo || !mapInfo) return false;
    _texture = texture;
    // Must come before the transforms are computed, as they read the orientation and sizes of the
    // grid.
    initGrid(*this, tileset, *layerInfo, *mapInfo);
    if (_orientation == MapOrientation::Staggered) setPosition(Vec2::ZERO);
    setOpacity(layerInfo->opacity);
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::kPositionTextureColor));
    _tileToNode = tileToNodeTransform();
    _nodeToTile = _tileToNode.getInversed();
    _meshSize.reset();
    return true;
}

void TMXLayer::setupTiles() {
    if (_texture) prepareToDraw(*this, *_texture);
    _meshSize.reset();
}

std::string TMXLayer::getDescription() const {
    return StringUtils::format("<FastTMXLayer | tag = %d, size = %d,%d>", _tag, numberCast<int>(_mapTileSize.width),
                               numberCast<int>(_mapTileSize.height));
}

// Layout

Mat4 TMXLayer::tileToNodeTransform() const {
    constexpr float kHexagonWidthPerHeight = 0.8660254f;
    const auto [width, height] = inPoints(_mapTileSize);
    // Rows count downward from the top while y grows upward, so row 0 lies this high and the last
    // row at 0.
    const float top = (_layerSize.height - 1) * height;

    AffineTransform layout;
    if (_orientation == MapOrientation::Orthogonal) {
        // With 10 rows of 32 points, row 0 is at y = 288 and row 9 at 288 - 9 * 32 = 0.
        layout = {width, 0, 0, -height, 0, top};
    } else if (_orientation == MapOrientation::Isometric) {
        // A column steps half a tile right and down, a row half a tile left and down. In a 10 by
        // 10 layer of 64 by 32 points, cell (0, 0) is at (288, 288), (0, 9) at (0, 144) and (9, 9)
        // at (288, 0).
        layout = {width / 2, -height / 2, -width / 2, -height / 2, (_layerSize.width - 1) * width / 2, top};
    } else if (_orientation == MapOrientation::Hexagonal) {
        layout = {height * kHexagonWidthPerHeight, -height / 2, 0, -height, 0, top};
    }
    Mat4 transform;
    AffineTransformToMat4(layout, &transform);
    return transform;
}

Vec2 TMXLayer::getPositionAt(const Vec2& coordinate) const {
    return PointApplyTransform(coordinate, _tileToNode);
}

int TMXLayer::automaticVertexZ(const Vec2& coordinate) const {
    return _orientation == MapOrientation::Staggered ? 0 : TileGrid::automaticVertexZ(coordinate);
}

// Cells

Sprite* TMXLayer::getTileAt(const Vec2& coordinate) {
    const std::optional<int> cell = cellAt(coordinate);
    if (!cell || !canDraw(_tiles[*cell])) return nullptr;
    if (Sprite* sprite = spriteOfCell(*cell)) return sprite;

    _tiles[*cell] = tileIdOf(_tiles[*cell]);
    // The quad of this cell must leave the mesh, or the tile would be drawn twice, by the mesh and
    // by its sprite.
    _meshSize.reset();
    Sprite* sprite = makeTileSprite(*cell, _texture);
    addChild(sprite, *cell, *cell);
    return sprite;
}

void TMXLayer::setTileGID(uint32_t gid, const Vec2& coordinate, TileFlags flags) {
    // An empty cell is stored as plain 0 whatever the flags, so that clearing it twice counts as
    // no change. Flags already in the GID are kept beside those passed.
    gid = tileIdOf(gid) == 0 ? 0 : gid | tileFlagsOf(flags);
    const std::optional<int> cell = cellAt(coordinate);
    if (!cell || gid == _tiles[*cell]) return;

    // Holds the sprite through the calls below, which may release the other references to it.
    const RefPtr<Sprite> sprite = spriteOfCell(*cell);
    // The mesh has no quad for a cell with a sprite, so changing the sprite in place spares the
    // rebuild.
    if (sprite && canDraw(gid)) {
        retileSprite(*sprite, *cell, gid);
        reorderChild(sprite, *cell);
        _tiles[*cell] = gid;
        return;
    }
    // Dropping the sprite empties its cell, so the new GID has to be written afterwards.
    dropTileSprite(sprite);
    _tiles[*cell] = gid;
    _meshSize.reset();
    Node::removeChild(sprite, true);
}

void TMXLayer::removeChild(Node* child, bool cleanup) {
    // The child must outlive its removal from the sprite bookkeeping, since the base class is
    // still to be given the pointer.
    const RefPtr<Node> held(child);
    dropTileSprite(child);
    Node::removeChild(child, cleanup);
}

void TMXLayer::removeAllChildrenWithCleanup(bool cleanup) {
    // Each drop takes its entry out of the container, so the first entry is looked up afresh
    // rather than iterated over.
    while (!_tileSprites.empty()) {
        dropTileSprite(_tileSprites.begin()->second);
    }
    Node::removeAllChildrenWithCleanup(cleanup);
}

// The mesh

void TMXLayer::rebuildQuads() {
    std::vector<TexturedQuad> quads;
    // Starts with no quad for any cell. If cells 0 and 2 are drawn and 1 is empty, the result is
    // 0, -1, 1.
    _quadOfCell.assign(static_cast<size_t>(columns()) * rows(), -1);
    quads.reserve(_quadOfCell.size());
    for (int cell = 0; std::cmp_less(cell, _quadOfCell.size()); ++cell) {
        if (!canDraw(_tiles[cell]) || spriteOfCell(cell)) continue;
        _quadOfCell[cell] = static_cast<int>(quads.size());
        quads.push_back(quadOfCell(cell));
    }
    _mesh.setQuads(quads);
    _meshSize = _layerSize;
    // The quads are renumbered and the mesh has emptied its selections. With the old ranges kept,
    // a draw of an unmoved window would skip selecting and show nothing.
    std::ranges::fill(_selections, std::nullopt);
}

TexturedQuad TMXLayer::quadOfCell(int cell) const {
    const uint32_t gid = _tiles[cell];
    const bool diagonal = gid & kTileFlippedDiagonally;
    const Vec2 coordinate = coordinateOf(cell);
    const Vec2 corner = getPositionAt(coordinate);
    const auto z = static_cast<float>(vertexZForTile(coordinate));
    const Rect pixels = _tileset->getRectForGID(gid);
    const Size& image = _tileset->imageSize;
    Size size = inPoints(pixels.size);
    // A diagonal flip exchanges the axes: a picture of 32 by 64 covers 64 by 32.
    if (diagonal) std::swap(size.width, size.height);

    // Takes a corner of the tile's picture, as 0 or 1 rightward and downward, through the flips to its place.
    const auto vertex = [&](float right, float down) {
        // Taken before the flips, so a corner keeps its part of the picture while its position
        // moves.
        const Tex2F texCoord{(pixels.origin.x + right * pixels.size.width) / image.width,
                             (pixels.origin.y + down * pixels.size.height) / image.height};
        // The diagonal flip goes first, as the mirrorings act on the turned picture. With the
        // diagonal flag alone, the top right corner (1, 0) lands at the bottom left (0, 1).
        if (diagonal) std::swap(right, down);
        if (gid & kTileFlippedHorizontally) right = 1 - right;
        if (gid & kTileFlippedVertically) down = 1 - down;
        const Vec3 position(corner.x + right * size.width, corner.y + (1 - down) * size.height, z);
        return TexturedVertex{position, Color4B::WHITE, texCoord};
    };
    // Top left, bottom left, top right, bottom right: the order that the indices in
    // `TileMesh::select` rely on.
    return {vertex(0, 0), vertex(0, 1), vertex(1, 0), vertex(1, 1)};
}

// Culling

TMXLayer::CellRange TMXLayer::cellsIn(const Rect& area) const {
    // For 10 orthogonal rows of 32 points, y from 0 to 64 becomes rows 7 to 9, and 8 to 10 after
    // the shift below. The range is then rows 8 and 9, the two at the bottom.
    Rect cells = RectApplyTransform(area, _nodeToTile);
    cells.origin.y += 1;  // A tile rises from its position, toward the row before.
    const Size overhang = tileOverhang();
    // Both ends are clamped alike, so a window beside the layer gives an empty range instead of
    // indices outside it.
    const auto within = [](float index, int count) { return std::clamp(numberCast<int>(index), 0, count); };
    return {within(std::floor(cells.getMinX()) - overhang.width, columns()),
            within(std::ceil(cells.getMaxX()) + overhang.width, columns()),
            within(std::floor(cells.getMinY()) - overhang.height, rows()),
            within(std::ceil(cells.getMaxY()) + overhang.height, rows())};
}

/// How many columns and rows a tile can reach beyond its own cell.
Size TMXLayer::tileOverhang() const {
    const Size cell = inPoints(_mapTileSize);
    const Size tile = inPoints(_tileset ? _tileset->tileSize : Size::ZERO);
    const float side = std::max(tile.width, tile.height);  // Either way up, because of the diagonal flip.
    const Rect excess(0, 0, std::max(side - cell.width, 0.0f), std::max(side - cell.height, 0.0f));
    if (_orientation == MapOrientation::Orthogonal) {
        // Tiles of 48 points in cells of 32 have an excess of 16, half a cell, which rounds up to
        // one more column and row.
        return {std::ceil(excess.size.width / cell.width), std::ceil(excess.size.height / cell.height)};
    }
    // The square picture of a slanted cell covers parts of its neighbours as well.
    const Size reach = RectApplyTransform(excess, _nodeToTile).size;
    return {std::ceil(reach.width) + 1, std::ceil(reach.height) + 1};
}

void TMXLayer::selectCells(const CellRange& range, std::size_t which) {
    _selectedTiles.clear();
    for (int row = range.firstRow; row < range.endRow; ++row) {
        for (int column = range.firstColumn; column < range.endColumn; ++column) {
            const int quad = _quadOfCell[column + row * columns()];
            const Vec2 coordinate(static_cast<float>(column), static_cast<float>(row));
            if (quad >= 0) _selectedTiles.push_back({vertexZForTile(coordinate), static_cast<uint32_t>(quad)});
        }
    }
    _mesh.select(_selectedTiles, which);
    _selections[which] = range;
}

// Drawing

void TMXLayer::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    if (!renderer || !_texture || _tiles.empty()) return;
    // An empty optional differs from any size, so this catches edits as well as a changed layer
    // size.
    if (_meshSize != _layerSize) rebuildQuads();

    // Only the default camera looks at the window; for any other, and for a render texture, nothing is culled.
    const std::optional<Size>& window = renderer->getCullingArea();
    // The inverse takes the window into node space, where the cells are laid out.
    const CellRange range = window ? cellsIn(RectApplyTransform(Rect(Vec2::ZERO, *window), transform.getInversed()))
                                   : CellRange{0, columns(), 0, rows()};
    const std::size_t which = nextDraw(*renderer);
    if (which >= _selections.size()) _selections.resize(which + 1);
    if (range != _selections[which]) selectCells(range, which);

    const std::span<const TileMesh::Run> runs = _mesh.runs(which);
    // Grows to the largest number of runs met and does not shrink, so the commands are reused from
    // frame to frame.
    if (_commands.size() < runs.size()) _commands.resize(runs.size());
    auto commands = _commands.begin();
    for (const TileMesh::Run& run : runs) {
        const auto order = static_cast<float>(run.vertexZ);
        queueAlphaThreshold(*renderer, renderer->commandFor(commands->alphaThreshold), order);
        PrimitiveCommand& tiles = renderer->commandFor(commands->tiles);
        tiles.init(order, _texture->getName(), _glProgramState, BlendFunc::ALPHA_NON_PREMULTIPLIED, run.primitive,
                   transform);
        renderer->addCommand(&tiles);
        ++commands;
    }
}

// Numbers the draws of one pass 0, 1, 2 and so on, and starts again at 0 when the pass number
// changes. Two draws in a pass thus use different index buffers.
std::size_t TMXLayer::nextDraw(const Renderer& renderer) {
    if (renderer.getPassNumber() != _pass) {
        _pass = renderer.getPassNumber();
        _drawsInPass = 0;
    }
    return _drawsInPass++;
}

}  // namespace engine::experimental
