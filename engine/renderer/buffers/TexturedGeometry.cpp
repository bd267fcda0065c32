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
    uploadVertices(std::as_bytes(quads));
    reserveQuadIndices(std::min(quads.size(), kMaxQuadsPerDraw));
    _quadCount = quads.size();
}

void TexturedGeometry::uploadTriangles(std::span<const TexturedVertex> vertices,
                                       std::span<const std::uint16_t> indices) {
    uploadVertices(std::as_bytes(vertices));
    uploadIndices(indices, GL_DYNAMIC_DRAW);
    _quadCount = _indexedQuads = 0;
}

void TexturedGeometry::drawQuads(std::size_t first, std::size_t count) {
    if (first >= _quadCount) return;
    const std::size_t end = first + std::min(count, _quadCount - first);
    if (end <= kMaxQuadsPerDraw) {
        drawElements(0, first * kIndicesPerQuad, (end - first) * kIndicesPerQuad);
        return;
    }
    for (std::size_t quad = first; quad < end; quad += kMaxQuadsPerDraw) {
        drawElements(quad * kVerticesPerQuad, 0, std::min(end - quad, kMaxQuadsPerDraw) * kIndicesPerQuad);
    }
}

void TexturedGeometry::drawTriangles(std::size_t firstIndex, std::size_t indexCount) {
    drawElements(0, firstIndex, indexCount);
}

void TexturedGeometry::createObjects() {
    _vertices = GLBuffer::generate();
    _indices = GLBuffer::generate();
    if (Configuration::getInstance()->supportsVertexArrayObject()) _vertexArray = GLVertexArray::generate();
    if (!_vertexArray) return;

    GLStateCache::bindVAO(_vertexArray.get());
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    attachBuffers(0);
    GLStateCache::bindVAO(0);
}

void TexturedGeometry::uploadVertices(std::span<const std::byte> bytes) {
    if (!_vertices) createObjects();
    // A whole new store, so that GL need not wait for the draws that still read the old one.
    glBindBuffer(GL_ARRAY_BUFFER, _vertices.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes.size()), bytes.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void TexturedGeometry::uploadIndices(std::span<const std::uint16_t> indices, GLenum usage) {
    GLStateCache::bindVAO(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void TexturedGeometry::reserveQuadIndices(std::size_t quadCount) {
    if (quadCount <= _indexedQuads) return;
    _indexedQuads = std::bit_ceil(quadCount);
    uploadIndices(quadIndices().first(_indexedQuads * kIndicesPerQuad), GL_STATIC_DRAW);
}

void TexturedGeometry::attachBuffers(std::size_t firstVertex) {
    glBindBuffer(GL_ARRAY_BUFFER, _vertices.get());
    pointAtTexturedVertices(bufferOffset(firstVertex * sizeof(TexturedVertex)));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices.get());
}

void TexturedGeometry::drawElements(std::size_t firstVertex, std::size_t firstIndex, std::size_t indexCount) {
    if (indexCount == 0 || !_vertices) return;
    const auto draw = [&] {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT,
                       bufferOffset(firstIndex * sizeof(std::uint16_t)));
    };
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
