#include "engine/scene/grids/TiledGrid3D.h"

#include <algorithm>

#include "engine/renderer/Renderer.h"

namespace engine {

TileQuad TiledGrid3D::read(const std::vector<Vec3>& vertices, const Vec2& tile) const {
    const int index = indexIn(tile, columns(), rows());
    if (index < 0) return {};
    const Vec3* corners = &vertices[4 * index];
    return {corners[0], corners[1], corners[2], corners[3]};
}

void TiledGrid3D::setTileAt(const Vec2& tile, const TileQuad& corners) {
    const int index = indexIn(tile, columns(), rows());
    if (index < 0) return;
    std::ranges::copy(
        std::initializer_list<Vec3>{corners.bottomLeft, corners.bottomRight, corners.topLeft, corners.topRight},
        &_vertices[4 * index]);
}

void TiledGrid3D::blit() {
    MeshGrid::blit();
    Renderer::countDrawCall(6 * columns() * rows());
}

void TiledGrid3D::layOut() {
    for (int column = 0; column < columns(); ++column) {
        for (int row = 0; row < rows(); ++row) {
            const int first = static_cast<int>(_vertices.size());
            addVertex(column, row);
            addVertex(column + 1, row);
            addVertex(column, row + 1);
            addVertex(column + 1, row + 1);
            addIndices({first, first + 1, first + 2, first + 1, first + 2, first + 3});
        }
    }
}

}  // namespace engine
