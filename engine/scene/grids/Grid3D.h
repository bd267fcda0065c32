#pragma once

#include "engine/scene/grids/MeshGrid.h"

namespace engine {

/// A lattice of (columns + 1) × (rows + 1) shared points that bends as one surface. A point outside it reads as zero
/// and cannot be written.
class Grid3D : public MeshGrid {
public:
    static Grid3D* create(const Size& gridSize) { return createGrid<Grid3D>(gridSize); }
    static Grid3D* create(const Size& gridSize, Texture2D* texture, bool flipped) {
        return createGrid<Grid3D>(gridSize, texture, flipped);
    }

    Vec3 restVertexAt(const Vec2& point) const;
    Vec3 vertexAt(const Vec2& point) const;
    void setVertexAt(const Vec2& point, const Vec3& vertex);

    bool getNeedDepthTestForBlit() const { return _needsDepthTest; }
    void setNeedDepthTestForBlit(bool needed) { _needsDepthTest = needed; }

    void beforeBlit() override;
    void afterBlit() override;

private:
    double vertexCount(double columns, double rows) const override { return (columns + 1) * (rows + 1); }
    void layOut() override;
    int indexOf(const Vec2& point) const { return _vertices.empty() ? -1 : indexIn(point, columns() + 1, rows() + 1); }

    bool _needsDepthTest = false;
    bool _depthTestWasOn = false;
};

}  // namespace engine
