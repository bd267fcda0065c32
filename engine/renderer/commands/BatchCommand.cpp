/*
 * Holds what one draw of a texture atlas needs from `init` until `execute`, which sets program,
 * uniforms and blending before the atlas draws its quads.
 */
#include "engine/renderer/commands/BatchCommand.h"

#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/programs/GLProgram.h"

namespace engine {

BatchCommand::BatchCommand() : RenderCommand(Type::Batch) {}
BatchCommand::~BatchCommand() = default;

void BatchCommand::init(float globalOrder, GLProgram* program, const BlendFunc& blendFunc, TextureAtlas* atlas,
                        const Mat4& modelView) {
    setGlobalOrder(globalOrder);
    _program = program;
    _blendFunc = blendFunc;
    _atlas = atlas;
    _modelView = modelView;
}

void BatchCommand::execute() const {
    // A command without an atlas or a linked program draws nothing and leaves the GL state as it
    // was.
    if (!_atlas || !_program || !_program->isLinked()) return;
    _program->use();
    _program->setUniformsForBuiltins(_modelView);
    GLStateCache::blendFunc(_blendFunc.src, _blendFunc.dst);
    _atlas->drawQuads();
}

}  // namespace engine
