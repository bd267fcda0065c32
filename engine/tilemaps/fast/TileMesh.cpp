#include "engine/tilemaps/fast/TileMesh.h"

#include <algorithm>
#include <cstddef>

#include "engine/renderer/programs/GLProgram.h"

namespace engine::experimental {
namespace {

constexpr VertexStreamAttribute kStreams[] = {
    {false, offsetof(TexturedVertex, position), GLProgram::VERTEX_ATTRIB_POSITION, GL_FLOAT, 3},
    {true, offsetof(TexturedVertex, color), GLProgram::VERTEX_ATTRIB_COLOR, GL_UNSIGNED_BYTE, 4},
    {false, offsetof(TexturedVertex, texCoord), GLProgram::VERTEX_ATTRIB_TEX_COORD, GL_FLOAT, 2},
};

}  // namespace

void TileMesh::setQuads(std::span<const TexturedQuad> quads) {
    _runCount = 0;
    const auto vertices = static_cast<int>(quads.size() * kVerticesPerQuad);
    const bool fits = _vertexData && vertices <= _vertexBuffer->getVertexNumber();
    if (fits || allocate(static_cast<int>(quads.size()))) _vertexBuffer->updateVertices(quads.data(), vertices, 0);
}

bool TileMesh::allocate(int quadCount) {
    _runs.clear();
    _vertexData.reset();
    _vertexBuffer = VertexBuffer::create(sizeof(TexturedVertex), quadCount * static_cast<int>(kVerticesPerQuad));
    // 16 bits would reach only the first 128 by 128 tiles. Each selection sizes the buffer anew.
    _indexBuffer = IndexBuffer::create(IndexBuffer::IndexType::UInt32, kIndicesPerQuad);
    if (!_vertexBuffer || !_indexBuffer) return false;

    _vertexData = VertexData::create();
    for (const VertexStreamAttribute& stream : kStreams) {
        _vertexData->setStream(_vertexBuffer, stream);
    }
    return true;
}

void TileMesh::select(std::span<Tile> tiles) {
    _runCount = 0;
    _indices.clear();
    if (!_vertexData) return;
    if (!std::ranges::is_sorted(tiles)) std::ranges::sort(tiles);

    for (const Tile& tile : tiles) {
        if (_runCount == 0 || runs().back().vertexZ != tile.vertexZ) startRun(tile.vertexZ);
        const uint32_t first = tile.quad * kVerticesPerQuad;
        _indices.insert(_indices.end(), {first, first + 1, first + 2, first + 3, first + 2, first + 1});
        Primitive& primitive = *runs().back().primitive;
        primitive.setCount(static_cast<int>(_indices.size()) - primitive.getStart());
    }
    _indexBuffer->replaceIndices(_indices.data(), static_cast<int>(_indices.size()));
}

void TileMesh::startRun(int vertexZ) {
    if (_runCount == _runs.size()) _runs.push_back({0, Primitive::create(_vertexData, _indexBuffer, GL_TRIANGLES)});
    Run& run = _runs[_runCount++];
    run.vertexZ = vertexZ;
    run.primitive->setStart(static_cast<int>(_indices.size()));
}

}  // namespace engine::experimental
