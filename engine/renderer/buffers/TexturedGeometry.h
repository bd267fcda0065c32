#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/renderer/GLObjects.h"
#include "engine/renderer/Vertex.h"
#include "engine/renderer/buffers/StreamingBuffer.h"

namespace engine {

/// Points attributes 0 to 2 at the position, colour and texture coordinates of an array of vertices: in client memory
/// while no array buffer is bound, else at an offset into it.
template <class Vertex>
void pointAtVertices(const void* firstVertex) {
    const auto member = [&](std::size_t offset) {
        return bufferOffset(reinterpret_cast<std::uintptr_t>(firstVertex) + offset);
    };
    constexpr GLint kDimensions = sizeof(Vertex::position) / sizeof(float);
    glVertexAttribPointer(0, kDimensions, GL_FLOAT, GL_FALSE, sizeof(Vertex), member(offsetof(Vertex, position)));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), member(offsetof(Vertex, color)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), member(offsetof(Vertex, texCoord)));
}

inline void pointAtTexturedVertices(const void* firstVertex) {
    pointAtVertices<TexturedVertex>(firstVertex);
}

/// Textured vertices on the GPU, either quads or indexed triangles. The GL objects are made by the first upload.
/// Draws count themselves in the statistics and leave no vertex array or buffer bound.
class TexturedGeometry {
public:
    /// How quads lie on the GPU: whole, or their positions in one buffer and their shading in another, so that quads
    /// that only moved have their positions written again and nothing else. Triangles are always whole.
    enum class Layout : std::uint8_t { Whole, Split };
    explicit TexturedGeometry(Layout layout = Layout::Whole) : _layout(layout) {}

    void uploadQuads(std::span<const TexturedQuad> quads);
    /// Room for up to `capacity` quads, written in place until `finishQuads`: on the GPU where the driver can map its
    /// buffers. Only to be written, never read.
    std::span<TexturedQuad> startQuads(std::size_t capacity);
    /// Makes the first `count` quads written since `startQuads` those to draw.
    void finishQuads(std::size_t count);
    void uploadTriangles(std::span<const TexturedVertex> vertices, std::span<const std::uint16_t> indices);

    /// The same for split quads, whose positions and shading are written apart: room for each, which `finishPositions`
    /// and `finishShading` make the contents. Quads are drawn as far as both reach, so positions written again over
    /// shading kept from before draw those quads where they now are.
    std::span<QuadPositions> startPositions(std::size_t capacity);
    std::span<QuadShading> startShading(std::size_t capacity);
    void finishPositions(std::size_t count);
    void finishShading(std::size_t count);
    /// How many quads the positions reach.
    std::size_t getPositionedCount() const { return _positionedCount; }

    /// Geometries whose rooms are open one at a time may share the memory of a room where the driver cannot map: one
    /// for vertices or positions, another for shading.
    void shareStaging(std::vector<std::byte>& staging) { _vertices.shareStaging(staging); }
    void shareShadingStaging(std::vector<std::byte>& staging) { _shading.shareStaging(staging); }

    /// How many quads the last upload left to draw.
    std::size_t getQuadCount() const { return _quadCount; }

    /// Draws uploaded quads: one call for as many as 16-bit indices can address. The range is cut to the upload.
    void drawQuads(std::size_t first, std::size_t count);
    void drawTriangles(std::size_t firstIndex, std::size_t indexCount);

private:
    /// Room for `capacity` quads of this kind in `buffer`.
    template <class Quad>
    std::span<Quad> startRoom(StreamingBuffer& buffer, std::size_t capacity);
    /// Makes `count` quads written there the contents, answering how many the driver kept.
    template <class Quad>
    static std::size_t finishRoom(StreamingBuffer& buffer, std::size_t count);
    void createObjects();
    void reserveQuadIndices(std::size_t quadCount);
    void attachBuffers(std::size_t firstVertex);
    void drawElements(std::size_t firstVertex, std::size_t firstIndex, std::size_t indexCount);

    Layout _layout;
    StreamingBuffer _vertices{GL_ARRAY_BUFFER};  ///< Whole vertices, or the positions of split quads.
    StreamingBuffer _shading{GL_ARRAY_BUFFER};   ///< Split quads' shading; unused otherwise.
    StreamingBuffer _indices{GL_ELEMENT_ARRAY_BUFFER};
    GLVertexArray _vertexArray;
    std::size_t _quadCount = 0;
    std::size_t _positionedCount = 0;  ///< Of split quads.
    std::size_t _shadedCount = 0;      ///< Of split quads.
    std::size_t _indexedQuads = 0;     ///< How many quads the index buffer holds the pattern for.
    std::size_t _triangleIndices = 0;  ///< How many indices of triangles it holds instead.
};

}  // namespace engine
