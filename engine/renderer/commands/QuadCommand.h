#pragma once

#include <cstddef>
#include <span>

#include "engine/renderer/Vertex.h"
#include "engine/renderer/commands/MaterialCommand.h"

namespace engine {

/// Quads that the renderer moves into world space and merges with neighbouring quads of the same material.
/// The program must therefore apply the projection alone.
class QuadCommand : public MaterialCommand {
public:
    QuadCommand() : MaterialCommand(Type::Quad) {}

    /// The quads are read when the pass is rendered, not now.
    void init(float globalOrder, GLuint textureID, GLProgramState* programState, const BlendFunc& blendFunc,
              const TexturedQuad* quads, std::ptrdiff_t quadCount, const Mat4& modelView) {
        renew(globalOrder, textureID, programState, blendFunc);
        setModelView(modelView);
        _quads = quads;
        _quadCount = quads && quadCount > 0 ? static_cast<std::size_t>(quadCount) : 0;
    }

    /// `init` for quads whose program multiplies by the whole model-view-projection and takes colours as uniforms.
    void initInWorldSpace(float globalOrder, GLuint textureID, GLProgramState* programState, const BlendFunc& blendFunc,
                          std::span<const ColorUniform> colors, std::span<const TexturedQuad> quads,
                          const Mat4& modelView) {
        setGlobalOrder(globalOrder);
        setWorldSpaceMaterial(textureID, programState, blendFunc, colors);
        setModelView(modelView);
        _quads = quads.data();
        _quadCount = quads.size();
    }

    /// `init` for a command whose quads and model-view are still those of the last `init`. Reads and writes only
    /// the first bytes of the command, which is what keeps a frame of many still sprites cheap.
    void renew(float globalOrder, GLuint textureID, GLProgramState* programState, const BlendFunc& blendFunc) {
        setGlobalOrder(globalOrder);
        setBatchedMaterial(textureID, programState, blendFunc);
    }

    const TexturedQuad* getQuads() const { return _quads; }
    std::size_t getQuadCount() const { return _quadCount; }

private:
    const TexturedQuad* _quads = nullptr;
    std::size_t _quadCount = 0;
};

}  // namespace engine
