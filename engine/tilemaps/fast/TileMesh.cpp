/*
 * Keeps a layer's quads in one vertex buffer and, for each selection, an index buffer naming the
 * quads to draw. `setQuads` comes first and empties the selections; `select` then sorts the tiles
 * and splits them into runs of equal vertex z, which `runs` hands out. Buffers and primitives are
 * reused until the quads outgrow the vertex buffer.
 */
#include "engine/tilemaps/fast/TileMesh.h"

#include <algorithm>
#include <cstddef>

#include "engine/renderer/programs/GLProgram.h"

namespace engine::experimental {
namespace {

// Component types and counts must follow the fields of `TexturedVertex`; only the offsets adapt by
// themselves.
constexpr VertexStreamAttribute kStreams[] = {
    {false, offsetof(TexturedVertex, position), GLProgram::VERTEX_ATTRIB_POSITION, GL_FLOAT, 3},
    {true, offsetof(TexturedVertex, color), GLProgram::VERTEX_ATTRIB_COLOR, GL_UNSIGNED_BYTE, 4},
    {false, offsetof(TexturedVertex, texCoord), GLProgram::VERTEX_ATTRIB_TEX_COORD, GL_FLOAT, 2},
};

}  // namespace

void TileMesh::setQuads(std::span<const TexturedQuad> quads) {
    for (Selection& selection : _selections) {
        selection.runCount = 0;
    }
    const auto vertices = static_cast<int>(quads.size() * kVerticesPerQuad);
    // A buffer with room to spare is kept: after 100 quads, 90 are written over its start.
    const bool fits = _vertexData && vertices <= _vertexBuffer->getVertexNumber();
    if (fits || allocate(static_cast<int>(quads.size()))) _vertexBuffer->updateVertices(quads.data(), vertices, 0);
}

bool TileMesh::allocate(int quadCount) {
    // Their runs draw from the vertex data let go of here.
    _selections.clear();
    // Let go before the new buffer is made, so that a failure leaves null here, which `select`
    // takes as nothing to draw.
    _vertexData.reset();
    _vertexBuffer = VertexBuffer::create(sizeof(TexturedVertex), quadCount * static_cast<int>(kVerticesPerQuad));
    if (!_vertexBuffer) return false;

    _vertexData = VertexData::create();
    for (const VertexStreamAttribute& stream : kStreams) {
        _vertexData->setStream(_vertexBuffer, stream);
    }
    return true;
}

void TileMesh::select(std::span<Tile> tiles, std::size_t which) {
    if (which >= _selections.size()) _selections.resize(which + 1);
    Selection& selection = _selections[which];
    selection.runCount = 0;
    selection.indices.clear();
    if (!_vertexData) return;
    // 16 bits would reach only the first 128 by 128 tiles. Each selection sizes the buffer anew.
    if (!selection.indexBuffer)
        selection.indexBuffer = IndexBuffer::create(IndexBuffer::IndexType::UInt32, kIndicesPerQuad);
    if (!selection.indexBuffer) return;
    // Orders by vertex z, then by quad, as the members are declared. Without it, one vertex z
    // could be split over several runs.
    if (!std::ranges::is_sorted(tiles)) std::ranges::sort(tiles);

    std::vector<uint32_t>& indices = selection.indices;
    for (const Tile& tile : tiles) {
        // Tiles given as (z, quad) (0, 3), (0, 5), (1, 4) make two runs: 12 indices from 0, and 6
        // from 12.
        if (selection.runCount == 0 || selection.runs[selection.runCount - 1].vertexZ != tile.vertexZ) {
            startRun(selection, tile.vertexZ);
        }
        const uint32_t first = tile.quad * kVerticesPerQuad;
        // Two triangles that share the edge between the second and third vertices. Quad 3 gives
        // 12, 13, 14 and 15, 14, 13.
        indices.insert(indices.end(), {first, first + 1, first + 2, first + 3, first + 2, first + 1});
        Primitive& primitive = *selection.runs[selection.runCount - 1].primitive;
        primitive.setCount(static_cast<int>(indices.size()) - primitive.getStart());
    }
    selection.indexBuffer->replaceIndices(indices.data(), static_cast<int>(indices.size()));
}

std::span<const TileMesh::Run> TileMesh::runs(std::size_t which) const {
    if (which >= _selections.size()) return {};
    const Selection& selection = _selections[which];
    // Leaves out runs kept from a larger selection. The span is good until the selection changes.
    return std::span(selection.runs).first(selection.runCount);
}

void TileMesh::startRun(Selection& selection, int vertexZ) {
    // A primitive stays bound to the buffers it was created with, so an old run can be reused by
    // moving its start and count.
    if (selection.runCount == selection.runs.size()) {
        selection.runs.push_back({0, Primitive::create(_vertexData, selection.indexBuffer, GL_TRIANGLES)});
    }
    Run& run = selection.runs[selection.runCount++];
    run.vertexZ = vertexZ;
    run.primitive->setStart(static_cast<int>(selection.indices.size()));
}

}  // namespace engine::experimental
