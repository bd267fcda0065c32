/*
 * Moves, shrinks or hides the separate tiles of a grid, working from their corners at rest. The
 * effects with a random order and the two split effects prepare at the start what their updates
 * read, so they must be started on a target first. The fades share one update, which asks testFunc
 * how much of a tile is left and then hides it, shows it or passes it to transformTile; the
 * variants override only those two steps.
 */
#include "engine/actions/grid/TileEffects.h"

#include "engine/foundation/NumberCast.h"
#include "engine/main-loop/Director.h"

namespace engine {
namespace {

TileQuad shaken(TileQuad quad, int range, bool alsoInZ) {
    // Each corner gets offsets of its own, so neighbouring tiles come apart at their common edge.
    for (Vec3* corner : {&quad.bottomLeft, &quad.bottomRight, &quad.topLeft, &quad.topRight}) {
        *corner += Vec3{randomOffset(range), randomOffset(range), alsoInZ ? randomOffset(range) : 0};
    }
    return quad;
}

/// Falls steeply from 1 as `part` drops below `whole`.
float shareLeft(float part, float whole) {
    // Half of the whole leaves only 1/64. A part above the whole gives more than 1, which the
    // update treats as a full tile. The test for 0 avoids a division by zero, as at t 0 in the
    // fades toward the top.
    return whole == 0 ? 1 : std::pow(part / whole, 6.0f);
}

bool isEven(float index) {
    return static_cast<int>(index) % 2 == 0;
}

}  // namespace

void ShakyTiles3D::update(float /*t*/) {
    reshapeTiles([&](const TileQuad& rest, const Vec2&) { return shaken(rest, _range, _shakeZ); });
}

void ShatteredTiles3D::update(float /*t*/) {
    // Without tiles the flag stays unset, so the throw waits for a grid. Later updates return here
    // and leave the thrown corners as they are.
    if (!tiles() || std::exchange(_shattered, true)) return;
    reshapeTiles([&](const TileQuad& rest, const Vec2&) { return shaken(rest, _range, _shatterZ); });
}

void TileOrderEffect::startWithTarget(Node* target) {
    // This must come first, since it installs the grid that is measured below. Without a grid the
    // counts are 0 and the order is empty.
    TiledGrid3DAction::startWithTarget(target);
    const TiledGrid3D* grid = tiles();
    _columns = grid ? grid->columns() : 0;
    _rows = grid ? grid->rows() : 0;
    _order = shuffledOrder(_columns * _rows, _seed);
}

Vec2 TileOrderEffect::tileInOrder(int place) const {
    // Tiles are numbered column by column: with 4 rows, number 6 is column 1, row 2. The place
    // must lie within the order.
    const auto [column, row] = std::div(_order[place], _rows);
    return {static_cast<float>(column), static_cast<float>(row)};
}

Size ShuffleTiles::getDelta(const Size& tile) const {
    const int place = MeshGrid::indexIn({tile.width, tile.height}, _columns, _rows);
    if (place < 0) return Size::ZERO;
    // The order holds each number once, so no two tiles share a goal.
    const Vec2 goal = tileInOrder(place);
    return Size(goal.x, goal.y) - tile;
}

void ShuffleTiles::update(float t) {
    const Vec2 cell = tileSize();
    reshapeTiles([&](const TileQuad& rest, const Vec2& tile) {
        const Size cells = getDelta({tile.x, tile.y}) * t;
        // Tiles move by whole points: 3 cells of 25 points at t 0.5 make 37.5, cut to 37.
        return rest.movedBy({std::trunc(cells.width * cell.x), std::trunc(cells.height * cell.y), 0});
    });
}

void TurnOffTiles::update(float t) {
    const int count = _columns * _rows;
    const int hidden = numberCast<int>(t * static_cast<float>(count));
    // Both groups are written in every update, because tiles must reappear when the effect is
    // played backwards and `hidden` shrinks.
    for (int place = 0; place < count; ++place) {
        if (place < hidden) {
            turnOffTile(tileInOrder(place));
        } else {
            turnOnTile(tileInOrder(place));
        }
    }
}

void FadeOutTRTiles::update(float t) {
    forEachTile([&](const Vec2& tile) {
        const float share = testFunc({tile.x, tile.y}, t);
        // A share of exactly 0 occurs, for example, for tile (0, 0) as soon as the front toward
        // the top right has left it.
        if (share == 0) {
            turnOffTile(tile);
        } else if (share < 1) {
            transformTile(tile, share);
        } else {
            turnOnTile(tile);
        }
    });
}

void FadeOutTRTiles::insetTile(const Vec2& tile, const Vec2& margin) {
    TileQuad quad = restTileAt(tile);
    quad.bottomLeft += {margin.x, margin.y, 0};
    quad.bottomRight += {-margin.x, margin.y, 0};
    quad.topLeft += {margin.x, -margin.y, 0};
    quad.topRight += {-margin.x, -margin.y, 0};
    setTileAt(tile, quad);
}

void FadeOutTRTiles::transformTile(const Vec2& tile, float share) {
    // Each side gives up half of what is missing: a share of 0.5 takes 5 points from both sides of
    // a 20-point tile and leaves 10.
    insetTile(tile, tileSize() * ((1 - share) / 2));
}

void FadeOutUpTiles::transformTile(const Vec2& tile, float share) {
    // With no margin in x, the tiles of a row still touch and close like blinds.
    insetTile(tile, {0, tileSize().y * (1 - share) / 2});
}

float FadeOutTRTiles::testFunc(const Size& tile, float t) {
    // On a 4 x 4 grid at t 0.5 the front is at 4: tiles whose column and row add up to 4 or more
    // are whole, and tile (1, 1) is down to 1/64.
    return shareLeft(tile.width + tile.height, (_gridSize.width + _gridSize.height) * t);
}

float FadeOutBLTiles::testFunc(const Size& tile, float t) {
    // The arguments trade places, so the far corner goes first. On a 4 x 4 grid at t 0.5, tile (3,
    // 3) has about 0.09 left, while sums up to 4 are whole.
    return shareLeft((_gridSize.width + _gridSize.height) * (1 - t), tile.width + tile.height);
}

float FadeOutUpTiles::testFunc(const Size& tile, float t) {
    return shareLeft(tile.height, _gridSize.height * t);
}

float FadeOutDownTiles::testFunc(const Size& tile, float t) {
    return shareLeft(_gridSize.height * (1 - t), tile.height);
}

void WavesTiles3D::update(float t) {
    reshapeTiles([&](TileQuad quad, const Vec2&) {
        // One height, taken from the bottom left corner, serves all four, which keeps the tile
        // flat. It replaces the z at rest instead of adding to it.
        const float height = swing(t, (quad.bottomLeft.x + quad.bottomLeft.y) * 0.01f);
        quad.bottomLeft.z = quad.bottomRight.z = quad.topLeft.z = quad.topRight.z = height;
        return quad;
    });
}

void JumpTiles3D::update(float t) {
    const float lift = swing(t, 0);
    reshapeTiles([&](const TileQuad& rest, const Vec2& tile) {
        return rest.movedBy({0, 0, isEven(tile.x + tile.y) ? lift : -lift});
    });
}

void SplitRows::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    // Measured at the start, so a window resized during the effect does not change the distance.
    _distance = Director::getInstance()->getWinSizeInPixels().width;
}

void SplitRows::update(float t) {
    const float shift = _distance * t;
    reshapeTiles([&](const TileQuad& rest, const Vec2& tile) {
        // Row 0 and the other even rows go left; at t 1 each row has moved by the full window
        // width.
        return rest.movedBy({isEven(tile.y) ? -shift : shift, 0, 0});
    });
}

void SplitCols::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    _distance = Director::getInstance()->getWinSizeInPixels().height;
}

void SplitCols::update(float t) {
    const float shift = _distance * t;
    reshapeTiles([&](const TileQuad& rest, const Vec2& tile) {
        // Even columns go down and odd ones up, by the window height at t 1.
        return rest.movedBy({0, isEven(tile.x) ? -shift : shift, 0});
    });
}

}  // namespace engine
