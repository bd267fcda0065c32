#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/foundation/RefPtr.h"
#include "engine/renderer/Vertex.h"
#include "engine/renderer/buffers/Primitive.h"

namespace engine::experimental {

/// The quads of a whole layer, which stay on the GPU, and the indices of those among them that are to be drawn.
class TileMesh {
public:
    /// A quad to be drawn. The order is the drawing order.
    struct Tile {
        int vertexZ;
        uint32_t quad;

        auto operator<=>(const Tile&) const = default;
    };

    /// The draw call for the tiles of one vertex z.
    struct Run {
        int vertexZ = 0;
        RefPtr<Primitive> primitive;
    };

    /// Nothing is drawn until the next `select`.
    void setQuads(std::span<const TexturedQuad> quads);
    /// Sorts the tiles, and uploads their indices only.
    void select(std::span<Tile> tiles);
    std::span<const Run> runs() const { return std::span(_runs).first(_runCount); }

private:
    bool allocate(int quadCount);
    void startRun(int vertexZ);

    RefPtr<VertexBuffer> _vertexBuffer;
    RefPtr<VertexData> _vertexData;
    RefPtr<IndexBuffer> _indexBuffer;
    // Kept between selections for their capacity.
    std::vector<uint32_t> _indices;
    std::vector<Run> _runs;
    size_t _runCount = 0;
};

}  // namespace engine::experimental
