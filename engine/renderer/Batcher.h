#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/renderer/Vertex.h"
#include "engine/renderer/buffers/TexturedGeometry.h"

namespace engine {

class MaterialCommand;
class QuadCommand;
class TrianglesCommand;

/// Stages the vertices of quad or triangle commands in world space, and draws each run of equal material with one call.
class Batcher {
public:
    /// Quads that exceed the staging array are drawn in several parts.
    void add(const QuadCommand& command);
    /// Triangles with more vertices than their indices can address are dropped.
    void add(const TrianglesCommand& command);

    /// Draws what is staged.
    void flush();
    void discard();

private:
    /// Consecutive commands of one material.
    struct Run {
        const MaterialCommand* firstCommand;
        std::size_t length;  ///< In quads, or in the indices of triangles.
    };

    /// Quads go straight to the GPU's buffer where the driver maps it, into room taken at the first after a flush.
    void stage(const QuadCommand& command, std::span<const TexturedQuad> quads);
    void stageAfterFlush(const QuadCommand& command, std::span<const TexturedQuad> quads);
    void extendRuns(const MaterialCommand& command, std::size_t length);
    template <class Draw>
    void drawRuns(Draw draw) const;

    // Only one of the two kinds is staged at a time.
    std::span<TexturedQuad> _room;  ///< Empty, or as many as one draw takes; the first `_quadCount` are staged.
    std::size_t _quadCount = 0;
    std::vector<TexturedVertex> _triangleVertices;
    std::vector<std::uint16_t> _triangleIndices;

    std::vector<Run> _runs;
    std::uint32_t _lastMaterialID = 0;
    TexturedGeometry _quadGeometry;
    TexturedGeometry _triangleGeometry;
};

}  // namespace engine
