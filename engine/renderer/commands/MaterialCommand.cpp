#include "engine/renderer/commands/MaterialCommand.h"

#include <xxhash.h>

#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/programs/GLProgramState.h"

namespace engine {
namespace {

/// The GL name of the state's program, or 0 where draws cannot share it: its own uniforms may differ between them.
GLuint batchableProgram(const GLProgramState* state) {
    const GLProgram* program = state ? state->getGLProgram() : nullptr;
    return program && program->getUniforms().empty() ? program->getProgram() : 0;
}

}  // namespace

MaterialCommand::MaterialCommand(Type type) : RenderCommand(type) {}
MaterialCommand::MaterialCommand(const MaterialCommand&) = default;
MaterialCommand& MaterialCommand::operator=(const MaterialCommand&) = default;
MaterialCommand::~MaterialCommand() = default;

GLProgramState* MaterialCommand::getGLProgramState() const {
    return _programState;
}

bool MaterialCommand::isDrawable() const {
    const GLProgram* program = _programState ? _programState->getGLProgram() : nullptr;
    return program && program->isLinked();
}

void MaterialCommand::useMaterial() const {
    bindTextureAndBlending();
    if (_programState) _programState->apply(_modelView);
}

void MaterialCommand::bindTextureAndBlending() const {
    GLStateCache::bindTexture2D(_textureID);
    GLStateCache::blendFunc(_blendFunc.src, _blendFunc.dst);
}

void MaterialCommand::setMaterial(GLuint textureID, GLProgramState* programState, const BlendFunc& blendFunc) {
    _textureID = textureID;
    _blendFunc = blendFunc;
    if (_programState != programState) _programState = programState;
}

void MaterialCommand::setBatchedMaterial(GLuint textureID, GLProgramState* programState, const BlendFunc& blendFunc) {
    const GLuint program = batchableProgram(programState);
    if (textureID == _textureID && programState == _programState && blendFunc == _blendFunc &&
        program == _hashedProgram) {
        return;
    }
    setMaterial(textureID, programState, blendFunc);
    _hashedProgram = program;
    generateMaterialID();
}

void MaterialCommand::generateMaterialID() {
    const std::uint32_t inputs[] = {_hashedProgram, _textureID, _blendFunc.src, _blendFunc.dst};
    _materialID = _hashedProgram ? XXH32(inputs, sizeof inputs, 0) : kUnbatched;
}

}  // namespace engine
