/*
 * Binds the texture, blending and program state of a draw, and condenses them into a material id
 * by which neighbouring commands can be merged. The setters compare their input with what is
 * stored, since hashing and walking a program's uniforms are the costly part. When something
 * differs, they store the new material, note which program may be shared, and hash again. A
 * program that cannot be shared is noted as 0, which makes the id `kUnbatched`.
 */
#include "engine/renderer/commands/MaterialCommand.h"

#include <xxhash.h>

#include <algorithm>
#include <cstddef>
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
    // A single uniform without a colour of the same location rules out sharing: with uniforms at 3
    // and 5 and a colour for 3 alone, the answer is 0.
    for (const auto& [name, uniform] : program->getUniforms()) {
        const auto set = [&](const MaterialCommand::ColorUniform& color) { return color.location == uniform.location; };
        if (std::ranges::none_of(colors, set)) return 0;
    }
    return program->getProgram();
}

}  // namespace

MaterialCommand::MaterialCommand(Type type) : RenderCommand(type) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    // The check sits in a member function because `offsetof` needs the complete class and access
    // to its private fields.
    static_assert(offsetof(MaterialCommand, _quadCount) + sizeof _quadCount <= 36 && sizeof _placing == 12 &&
                      offsetof(MaterialCommand, _quads) + sizeof _quads <= 64,
                  "what the renderer reads of a command that it draws again lies in its first 36 bytes, and what it "
                  "reads of a quad command that it stages in its first 64");
#pragma GCC diagnostic pop
}
// These are defaulted here, where GLProgramState is complete, because they copy or release a
// RefPtr to it.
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
    // Empty unless a world-space material was set, so other commands pass over the loop.
    for (const ColorUniform& uniform : _colors.get()) {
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
    // The program takes part in the comparison because it can change under the same state: once it
    // gains a uniform of its own, `program` drops from, say, 7 to 0 and the id has to become
    // `kUnbatched`.
    if (!_worldSpace && sameMaterial(textureID, programState, blendFunc, program)) return;
    setMaterial(textureID, programState, blendFunc);
    _hashedProgram = program;
    _worldSpace = false;
    _colors = {};
    generateMaterialID();
}

void MaterialCommand::changeWorldSpaceMaterial(GLuint textureID, const WorldSpaceMaterial& material) {
    // Remembered for `hasWorldSpaceMaterial`, which takes an equal program and revision to mean
    // that the uniforms need no new check.
    _checkedProgram = material.program;
    _checkedRevision = material.revision;
    setMaterial(textureID, material.state, material.blendFunc);
    // Cleared before copying, so that places past the last colour in use return to their defaults;
    // the later comparison covers the bytes of the whole array.
    _colors = {};
    std::ranges::copy(material.colors.get(), _colors.colors.begin());
    _hashedProgram = batchableProgram(material.state, _colors.get());
    _worldSpace = true;
    generateMaterialID();
}

// Hashes nine 32-bit words: five for the material itself, then location and colour at 5 and 6 for
// the first colour and at 7 and 8 for the second.
void MaterialCommand::generateMaterialID() {
    // Each colour as its location and its four bytes; unused places stay zero.
    std::uint32_t inputs[5 + 2 * kMaxColorUniforms] = {_hashedProgram, _textureID, _blendFunc.src, _blendFunc.dst,
                                                       _worldSpace};
    const std::span colors = _colors.get();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        inputs[5 + 2 * i] = static_cast<std::uint32_t>(colors[i].location);
        std::memcpy(&inputs[6 + 2 * i], &colors[i].color, sizeof(Color4B));
    }
    // Should the hash itself come out as 0, it equals `kUnbatched`, and the command merely goes
    // unmerged.
    _materialID = _hashedProgram ? XXH32(inputs, sizeof inputs, 0) : kUnbatched;
}

}  // namespace engine
