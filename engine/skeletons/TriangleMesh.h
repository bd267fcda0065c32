#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefPtr.h"
#include "engine/renderer/commands/TrianglesCommand.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine::skeletons {

/// Textured triangles drawn with a node's program and order, batched with whatever shares their texture and blend.
/// The buffers keep their memory from frame to frame, so a steady frame allocates nothing.
class TriangleMesh {
public:
    /// Emptied by the caller and filled, in the node's space, before each draw.
    std::vector<TexturedVertex>& vertices() { return _vertices; }
    std::vector<std::uint16_t>& indices() { return _indices; }

    /// The buffers must stay as they are until the frame is rendered. Without a program state, the node's is used.
    void draw(Renderer& renderer, const Node& node, const Mat4& transform, Texture2D* texture, const BlendFunc& blend,
              GLProgramState* state = nullptr);

private:
    std::vector<TexturedVertex> _vertices;
    std::vector<std::uint16_t> _indices;
    TrianglesCommand _command;
    RefPtr<Texture2D> _texture;  ///< Held until the command has run.
};

}  // namespace engine::skeletons
