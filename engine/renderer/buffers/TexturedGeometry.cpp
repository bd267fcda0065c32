/*
 * Streams quads or indexed triangles into GL buffers and draws ranges of them. The GL objects are
 * made by the first upload or room, and the counts of what can be drawn are set only by a finished
 * filling, falling to zero where the driver lost it. Quads and triangles share one index buffer,
 * so _indexedQuads tracks how much of the quad pattern it holds. Quads are either whole vertices
 * in one buffer or, in the split layout, positions and shading in two.
 */
#include "engine/renderer/buffers/TexturedGeometry.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "engine/foundation/Configuration.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/programs/GLProgram.h"

namespace engine {
namespace {

/// The indices of as many quads as one call can draw.
std::span<const std::uint16_t> quadIndices() {
    // Built once, by the first call. Quad 1 gives 4, 5, 6, 7, 6, 5, and the last quad's highest
    // index is 65535, which still fits 16 bits.
    static const std::vector<std::uint16_t> indices = [] {
        std::vector<std::uint16_t> pattern;
        pattern.reserve(kMaxQuadsPerDraw * kIndicesPerQuad);
        for (std::size_t first = 0; first < kMaxVerticesPerDraw; first += kVerticesPerQuad) {
            for (const std::size_t corner : {0, 1, 2, 3, 2, 1}) {
                pattern.push_back(static_cast<std::uint16_t>(first + corner));
            }
        }
        return pattern;
    }();
    return indices;
}

}  // namespace

void TexturedGeometry::uploadQuads(std::span<const TexturedQuad> quads) {
    if (!_vertices.getName()) createObjects();
    const bool kept = _vertices.fill(std::as_bytes(quads));
    reserveQuadIndices(std::min(quads.size(), kMaxQuadsPerDraw));
    _quadCount = kept ? quads.size() : 0;
}

template <class Quad>
std::span<Quad> TexturedGeometry::startRoom(StreamingBuffer& buffer, std::size_t capacity) {
    // The vertex buffer's name stands for all the objects, so this test also serves a room in the
    // shading buffer.
    if (!_vertices.getName()) createObjects();
    const std::span<std::byte> room = buffer.startWriting(capacity * sizeof(Quad));
    return {reinterpret_cast<Quad*>(room.data()), room.size() / sizeof(Quad)};
}

template <class Quad>
std::size_t TexturedGeometry::finishRoom(StreamingBuffer& buffer, std::size_t count) {
    return buffer.finishWriting(count * sizeof(Quad)) ? count : 0;
}

std::span<TexturedQuad> TexturedGeometry::startQuads(std::size_t capacity) {
    return startRoom<TexturedQuad>(_vertices, capacity);
}

void TexturedGeometry::finishQuads(std::size_t count) {
    _quadCount = finishRoom<TexturedQuad>(_vertices, count);
    reserveQuadIndices(std::min(count, kMaxQuadsPerDraw));
}

std::span<QuadPositions> TexturedGeometry::startPositions(std::size_t capacity) {
    return startRoom<QuadPositions>(_vertices, capacity);
}

std::span<QuadShading> TexturedGeometry::startShading(std::size_t capacity) {
    return startRoom<QuadShading>(_shading, capacity);
}

void TexturedGeometry::finishPositions(std::size_t count) {
    _positionedCount = finishRoom<QuadPositions>(_vertices, count);
    reserveQuadIndices(std::min(count, kMaxQuadsPerDraw));
    // Positions and shading are finished separately, so only quads that have both can be drawn:
    // 100 positions with 80 shadings give 80. When quads merely move, the shaded count of an
    // earlier filling still holds.
    _quadCount = std::min(_positionedCount, _shadedCount);
}

void TexturedGeometry::finishShading(std::size_t count) {
    _shadedCount = finishRoom<QuadShading>(_shading, count);
    _quadCount = std::min(_positionedCount, _shadedCount);
}

void TexturedGeometry::uploadTriangles(std::span<const TexturedVertex> vertices,
                                       std::span<const std::uint16_t> indices) {
    if (!_vertices.getName()) createObjects();
    const bool kept = _vertices.fill(std::as_bytes(vertices));
    // Where the vertices were lost, the indices are emptied too, as nothing could be drawn with
    // them.
    const bool indexed = _indices.fill(std::as_bytes(kept ? indices : indices.first(0)));
    _triangleIndices = kept && indexed ? indices.size() : 0;
    // The triangles' indices have overwritten the quad pattern, so the next quads must fill it in
    // again.
    _quadCount = _indexedQuads = 0;
}

void TexturedGeometry::drawQuads(std::size_t first, std::size_t count) {
    // Indices that the driver has lost would be read from beyond the buffer.
    if (first >= _quadCount || _indexedQuads < std::min(_quadCount, kMaxQuadsPerDraw)) return;
    // Limiting the count to what remains after `first` avoids an overflow in the sum: with 10
    // quads, a first of 8 and a count of 5 end at 10.
    const std::size_t end = first + std::min(count, _quadCount - first);
    if (end <= kMaxQuadsPerDraw) {
        drawElements(0, first * kIndicesPerQuad, (end - first) * kIndicesPerQuad);
        return;
    }
    // 16-bit indices cannot reach further quads, so each call moves the start of the vertices and
    // begins again at index 0. Drawing 40000 quads takes calls of 16384, 16384 and 7232, the
    // second starting at vertex 65536.
    for (std::size_t quad = first; quad < end; quad += kMaxQuadsPerDraw) {
        drawElements(quad * kVerticesPerQuad, 0, std::min(end - quad, kMaxQuadsPerDraw) * kIndicesPerQuad);
    }
}

void TexturedGeometry::drawTriangles(std::size_t firstIndex, std::size_t indexCount) {
    if (firstIndex >= _triangleIndices) return;
    drawElements(0, firstIndex, std::min(indexCount, _triangleIndices - firstIndex));
}

void TexturedGeometry::createObjects() {
    _vertices.create();
    if (_layout == Layout::Split) _shading.create();
    _indices.create();
    if (Configuration::getInstance()->supportsVertexArrayObject()) _vertexArray = GLVertexArray::generate();
    if (!_vertexArray) return;

    // The vertex array records the enabled attributes, their pointers and the index buffer. Later
    // fillings replace the stores but keep the buffer names, so this needs doing only once.
    GLStateCache::bindVAO(_vertexArray.get());
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    attachBuffers(0);
    GLStateCache::bindVAO(0);
}

void TexturedGeometry::reserveQuadIndices(std::size_t quadCount) {
    if (quadCount <= _indexedQuads) return;
    // Rounding up spares a refill for small growth: 100 quads reserve 128. Callers cap the count
    // at kMaxQuadsPerDraw, itself a power of two, so the result stays within the pattern. A lost
    // filling counts as 0 and is tried again at the next reservation.
    const std::size_t indexed = std::bit_ceil(quadCount);
    _indexedQuads = _indices.fill(std::as_bytes(quadIndices().first(indexed * kIndicesPerQuad))) ? indexed : 0;
}

void TexturedGeometry::attachBuffers(std::size_t firstVertex) {
    glBindBuffer(GL_ARRAY_BUFFER, _vertices.getName());
    if (_layout == Layout::Whole) {
        pointAtTexturedVertices(bufferOffset(firstVertex * sizeof(TexturedVertex)));
    } else {
        // The same attributes as whole vertices give, each read from where the split quads keep it.
        using Corner = QuadShading::Corner;
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3),
                              bufferOffset(firstVertex * sizeof(Vec3)));
        glBindBuffer(GL_ARRAY_BUFFER, _shading.getName());
        const std::size_t corner = firstVertex * sizeof(Corner);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Corner),
                              bufferOffset(corner + offsetof(Corner, color)));
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(Corner),
                              bufferOffset(corner + offsetof(Corner, texCoord)));
    }
    // The attribute pointers have already taken note of their buffers, so this binding can go. The
    // index buffer stays bound, as the draw or the vertex array needs it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices.getName());
}

void TexturedGeometry::drawElements(std::size_t firstVertex, std::size_t firstIndex, std::size_t indexCount) {
    if (indexCount == 0 || !_vertices.getName()) return;
    const auto draw = [&] {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT,
                       bufferOffset(firstIndex * sizeof(std::uint16_t)));
    };
    // The recorded pointers begin at vertex 0, so a draw from any other vertex has to set its own.
    if (_vertexArray && firstVertex == 0) {
        GLStateCache::bindVAO(_vertexArray.get());
        draw();
        GLStateCache::bindVAO(0);
    } else {
        GLStateCache::enableVertexAttribs(GLStateCache::kPositionColorTexCoord);
        attachBuffers(firstVertex);
        draw();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    Renderer::countDrawCall(indexCount);
}

}  // namespace engine
