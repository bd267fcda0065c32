#include "engine/renderer/commands/MaterialCommand.h"

#include <xxhash.h>

#include <algorithm>
#include <cstring>

#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/programs/GLProgramState.h"

namespace engine {
namespace {

/// The GL name of the state's program, or 0 where draws cannot share it: its own uniforms may differ between them.
GLuint batchableProgram(const GLProgramState* state) {
    const GLProgram* program = state ? state->getGLProgram() : nullptr;
    return program && program->getUniforms().empty() ? program->getProgram() : 0;
}

/// The same for a program whose own uniforms are all among the colours that each command sets.
GLuint batchableProgram(const GLProgramState* state, std::span<const MaterialCommand::ColorUniform> colors) {
    const GLProgram* program = state ? state->getGLProgram() : nullptr;
    if (!program) return 0;
    for (const auto& [name, uniform] : program->getUniforms()) {
        const auto set = [&](const MaterialCommand::ColorUniform& color) { return color.location == uniform.location; };
        if (std::ranges::none_of(colors, set)) return 0;
    }
    return program->getProgram();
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
    if (!_programState) return;
    _programState->apply(_worldSpace ? Mat4::IDENTITY : getModelView());
    GLProgram* program = _programState->getGLProgram();
    for (const ColorUniform& uniform : std::span(_colors).first(_colorCount)) {
        const Color4F value(uniform.color);
        program->setUniformLocationWith4f(uniform.location, value.r, value.g, value.b, value.a);
    }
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
    if (!_worldSpace && sameMaterial(textureID, programState, blendFunc, program)) return;
    setMaterial(textureID, programState, blendFunc);
    _hashedProgram = program;
    _worldSpace = false;
    _colorCount = 0;
    generateMaterialID();
}

void MaterialCommand::setWorldSpaceMaterial(GLuint textureID, GLProgramState* programState, const BlendFunc& blendFunc,
                                            std::span<const ColorUniform> colors) {
    colors = colors.first(std::min(colors.size(), kMaxColorUniforms));
    const auto sameColor = [](const ColorUniform& a, const ColorUniform& b) {
        return a.location == b.location && a.color == b.color;
    };
    // Checking the program's uniforms walks their table, so that is done only when something else has changed.
    const GLProgram* checked = programState ? programState->getGLProgram() : nullptr;
    const unsigned revision = checked ? checked->getRevision() : 0;
    if (_worldSpace && checked == _checkedProgram && revision == _checkedRevision && textureID == _textureID &&
        programState == _programState && blendFunc == _blendFunc &&
        std::ranges::equal(colors, std::span(_colors).first(_colorCount), sameColor)) {
        return;
    }
    _checkedProgram = checked;
    _checkedRevision = revision;
    setMaterial(textureID, programState, blendFunc);
    _hashedProgram = batchableProgram(programState, colors);
    _worldSpace = true;
    _colors = {};
    std::ranges::copy(colors, _colors.begin());
    _colorCount = static_cast<std::uint8_t>(colors.size());
    generateMaterialID();
}

void MaterialCommand::generateMaterialID() {
    // Each colour as its location and its four bytes; unused places stay zero.
    std::uint32_t inputs[5 + 2 * kMaxColorUniforms] = {_hashedProgram, _textureID, _blendFunc.src, _blendFunc.dst,
                                                       _worldSpace};
    for (std::size_t i = 0; i < _colorCount; ++i) {
        inputs[5 + 2 * i] = static_cast<std::uint32_t>(_colors[i].location);
        std::memcpy(&inputs[6 + 2 * i], &_colors[i].color, sizeof(Color4B));
    }
    _materialID = _hashedProgram ? XXH32(inputs, sizeof inputs, 0) : kUnbatched;
}

}  // namespace engine
