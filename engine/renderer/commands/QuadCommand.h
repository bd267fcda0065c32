#pragma once

#include <cstddef>
#include <cstdint>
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
        _revision = ++_lastRevision;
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
        _revision = ++_lastRevision;
        _quads = quads.data();
        _quadCount = quads.size();
    }

    /// `init` for a command whose quads and model-view are still those of the last `init`, their contents included.
    /// Reads and writes only the first bytes of the command, which is what keeps a frame of many still sprites cheap,
    /// and the renderer may draw the quads that it staged for them before.
    void renew(float globalOrder, GLuint textureID, GLProgramState* programState, const BlendFunc& blendFunc) {
        setGlobalOrder(globalOrder);
        setBatchedMaterial(textureID, programState, blendFunc);
    }

    const TexturedQuad* getQuads() const { return _quads; }
    std::size_t getQuadCount() const { return _quadCount; }
    /// Changes with every `init`, and differs between any two commands that have had one: equal revisions of the
    /// same command mean the same quads in the same place.
    std::uint64_t getRevision() const { return _revision; }

private:
    static inline std::uint64_t _lastRevision = 0;

    const TexturedQuad* _quads = nullptr;
    std::size_t _quadCount = 0;
    std::uint64_t _revision = 0;
};

}  // namespace engine
