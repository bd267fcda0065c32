/*
 * Queues textured triangles, giving each draw that still waits in the pass its own buffers, so a
 * later fill cannot overwrite an earlier draw's vertices.
 */
#include "engine/skeletons/TriangleMesh.h"

#include "engine/renderer/Renderer.h"

namespace engine::skeletons {

TriangleMesh::Drawn& TriangleMesh::nextDraw() {
    const std::size_t index = nextIndex();
    if (index == _draws.size()) _draws.emplace_back();
    return _draws[index];
}

void TriangleMesh::draw(Renderer& renderer, const Node& node, const Mat4& transform, Texture2D* texture,
                        const BlendFunc& blend, GLProgramState* state) {
    if (!state) state = node.getGLProgramState();
    Drawn& drawn = nextDraw();
    if (!texture || !state || drawn.indices.empty()) return;
    drawn.texture = texture;
    // Counted before the command is queued, since nextIndex() depends on that: the first draw of a
    // pass gives 0 + 1.
    _drawsInPass = nextIndex() + 1;
    TrianglesCommand& command = renderer.commandFor(_command);
    command.init(node.getGlobalZOrder(), texture->getName(), state, blend, drawn.vertices, drawn.indices, transform);
    renderer.addCommand(&command);
}

}  // namespace engine::skeletons
