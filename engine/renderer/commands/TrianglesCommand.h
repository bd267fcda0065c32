#pragma once

#include <cstdint>
#include <span>

#include "engine/renderer/Vertex.h"
#include "engine/renderer/commands/MaterialCommand.h"

namespace engine {

/// Indexed triangles, moved into world space and merged by material like the quads of a `QuadCommand`.
class TrianglesCommand : public MaterialCommand {
public:
    TrianglesCommand() : MaterialCommand(Type::Triangles) {}

    /// Vertices and indices are read when the pass is rendered, not now.
    void init(float globalOrder, GLuint textureID, GLProgramState* programState, const BlendFunc& blendFunc,
              std::span<const TexturedVertex> vertices, std::span<const std::uint16_t> indices, const Mat4& modelView) {
        setGlobalOrder(globalOrder);
        setBatchedMaterial(textureID, programState, blendFunc);
        setModelView(modelView);
        _vertices = vertices;
        _indices = indices;
    }

    std::span<const TexturedVertex> getVertices() const { return _vertices; }
    std::span<const std::uint16_t> getIndices() const { return _indices; }

private:
    std::span<const TexturedVertex> _vertices;
    std::span<const std::uint16_t> _indices;
};

}  // namespace engine
