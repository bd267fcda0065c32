#include "engine/skeletons/TriangleMesh.h"

#include "engine/renderer/Renderer.h"

namespace engine::skeletons {

void TriangleMesh::draw(Renderer& renderer, const Node& node, const Mat4& transform, Texture2D* texture,
                        const BlendFunc& blend, GLProgramState* state) {
    if (!state) state = node.getGLProgramState();
    if (!texture || !state || _indices.empty()) return;
    _texture = texture;
    _command.init(node.getGlobalZOrder(), _texture->getName(), state, blend, _vertices, _indices, transform);
    renderer.addCommand(&_command);
}

}  // namespace engine::skeletons
