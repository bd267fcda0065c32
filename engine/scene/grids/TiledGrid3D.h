#pragma once

#include "engine/scene/grids/MeshGrid.h"

namespace engine {

/// The corners of one tile.
struct TileQuad {
    Vec3 bottomLeft;
    Vec3 bottomRight;
    Vec3 topLeft;
    Vec3 topRight;

    constexpr TileQuad movedBy(const Vec3& offset) const {
        return {bottomLeft + offset, bottomRight + offset, topLeft + offset, topRight + offset};
    }
    constexpr bool operator==(const TileQuad&) const = default;
};

/// A grid of separate tiles that can move apart. A tile outside it reads as zero and cannot be written.
class TiledGrid3D : public MeshGrid {
public:
    static TiledGrid3D* create(const Size& gridSize) { return createGrid<TiledGrid3D>(gridSize); }
    static TiledGrid3D* create(const Size& gridSize, Texture2D* texture, bool flipped) {
        return createGrid<TiledGrid3D>(gridSize, texture, flipped);
    }

    TileQuad restTileAt(const Vec2& tile) const { return read(_restVertices, tile); }
    TileQuad tileAt(const Vec2& tile) const { return read(_vertices, tile); }
    void setTileAt(const Vec2& tile, const TileQuad& corners);

    void blit() override;

private:
    double vertexCount(double columns, double rows) const override { return 4 * columns * rows; }
    void layOut() override;
    TileQuad read(const std::vector<Vec3>& vertices, const Vec2& tile) const;
};

}  // namespace engine
