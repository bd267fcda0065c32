#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/foundation/RefPtr.h"
#include "engine/renderer/Vertex.h"
#include "engine/renderer/buffers/Primitive.h"

namespace engine::experimental {

/// The quads of a whole layer, which stay on the GPU, and the indices of those among them that are to be drawn. Each
/// draw of the layer in a pass selects into one of its own, so that what one queued stays as it chose while a later
/// one, such as a culled draw on the screen after a script's into a render texture, chooses otherwise.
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

    /// Nothing is drawn until the next `select` of each selection.
    void setQuads(std::span<const TexturedQuad> quads);
    /// Sorts the tiles, and uploads the indices of selection `which` only.
    void select(std::span<Tile> tiles, std::size_t which);
    std::span<const Run> runs(std::size_t which) const;

private:
    /// Kept between selections for their capacity.
    struct Selection {
        RefPtr<IndexBuffer> indexBuffer;
        std::vector<uint32_t> indices;
        std::vector<Run> runs;
        size_t runCount = 0;
    };

    bool allocate(int quadCount);
    void startRun(Selection& selection, int vertexZ);

    RefPtr<VertexBuffer> _vertexBuffer;
    RefPtr<VertexData> _vertexData;
    std::vector<Selection> _selections;
};

}  // namespace engine::experimental
