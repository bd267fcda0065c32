#pragma once

#include <cstddef>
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
    /// Emptied by the caller and filled, in the node's space, before each draw. A mesh drawn again while its command
    /// waits in the pass, as where a script visits its node into a render texture, fills buffers of its own for each
    /// further draw, so that every draw shows what it was given.
    std::vector<TexturedVertex>& vertices() { return nextDraw().vertices; }
    std::vector<std::uint16_t>& indices() { return nextDraw().indices; }

    /// The buffers must stay as they are until the frame is rendered. Without a program state, the node's is used.
    void draw(Renderer& renderer, const Node& node, const Mat4& transform, Texture2D* texture, const BlendFunc& blend,
              GLProgramState* state = nullptr);

private:
    struct Drawn {
        std::vector<TexturedVertex> vertices;
        std::vector<std::uint16_t> indices;
        RefPtr<Texture2D> texture;  ///< Held until the command has run.
    };

    /// The first while the command does not wait in the pass, and the one after the last queued otherwise.
    std::size_t nextIndex() const { return _command.isQueued() ? _drawsInPass : 0; }
    Drawn& nextDraw();

    std::vector<Drawn> _draws;  ///< Moving one keeps its buffers where they are.
    std::size_t _drawsInPass = 0;
    TrianglesCommand _command;
};

}  // namespace engine::skeletons
