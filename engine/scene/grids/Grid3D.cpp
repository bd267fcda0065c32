/*
 * Stores its points column by column and joins each cell's four corners with two triangles, so
 * neighbouring cells move together; reads and writes of a point find it in the same order by way
 * of `indexOf`.
 */
#include "engine/scene/grids/Grid3D.h"

#include "engine/platform/GL.h"

namespace engine {

Vec3 Grid3D::restVertexAt(const Vec2& point) const {
    const int index = indexOf(point);
    return index < 0 ? Vec3::ZERO : _restVertices[index];
}

Vec3 Grid3D::vertexAt(const Vec2& point) const {
    const int index = indexOf(point);
    return index < 0 ? Vec3::ZERO : _vertices[index];
}

void Grid3D::setVertexAt(const Vec2& point, const Vec3& vertex) {
    if (const int index = indexOf(point); index >= 0) _vertices[index] = vertex;
}

void Grid3D::beforeBlit() {
    if (!_needsDepthTest) return;
    _depthTestWasOn = glIsEnabled(GL_DEPTH_TEST);
    glEnable(GL_DEPTH_TEST);
}

void Grid3D::afterBlit() {
    if (_needsDepthTest && !_depthTestWasOn) glDisable(GL_DEPTH_TEST);
}

void Grid3D::layOut() {
    for (int column = 0; column <= columns(); ++column) {
        for (int row = 0; row <= rows(); ++row)
            addVertex(column, row);
    }
    for (int row = 0; row < rows(); ++row) {
        for (int column = 0; column < columns(); ++column) {
            // With 2 rows a column has 3 points: the cell at column 1, row 0 has left 3 and right
            // 6, giving triangles 3-6-4 and 6-7-4.
            const int left = column * (rows() + 1) + row;
            const int right = left + rows() + 1;
            addIndices({left, right, left + 1, right, right + 1, left + 1});
        }
    }
}

}  // namespace engine
