#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vec3.h"
#include "engine/scene/grids/GridBase.h"

namespace engine {

/// The arrays of a grid's mesh and their drawing; subclasses lay the mesh out.
class MeshGrid : public GridBase {
public:
    /// Of the mesh as it was built, whatever `setGridSize` has said since.
    int columns() const { return _columns; }
    int rows() const { return _rows; }

    /// The place of an entry in a table stored column by column, or -1 outside the table.
    static int indexIn(const Vec2& entry, int columns, int rows);

    void blit() override;
    void reuse() override;
    void calculateVertexPoints() override;

protected:
    /// Adds the vertices and indices of `columns()` × `rows()` cells to the emptied arrays.
    virtual void layOut() = 0;
    void addVertex(int column, int row);
    void addIndices(std::initializer_list<int> indices);

    std::vector<Vec3> _vertices;
    std::vector<Vec3> _restVertices;

private:
    std::vector<Vec2> _texCoords;
    std::vector<uint16_t> _indices;
    int _columns = 0;
    int _rows = 0;
};

}  // namespace engine
