/*
 * Draws indexed meshes in three steps, so that meshes of one material can share the setup:
 * `preBatchDraw` binds texture, blending and vertex input, `batchDraw` sets what differs between
 * meshes and draws, and `postBatchDraw` undoes the bindings and switches. `execute` runs the three
 * for a single mesh. Vertex input comes from a vertex array object where these are supported,
 * built at the first draw and kept until program state, buffers or program change; otherwise the
 * attributes are set up again in `preBatchDraw`.
 */
#include "engine/renderer/commands/MeshCommand.h"

#include <xxhash.h>

#include <algorithm>

#include "engine/foundation/Configuration.h"
#include "engine/foundation/NumberCast.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/commands/MeshLighting.h"
#include "engine/renderer/programs/GLProgramState.h"

namespace engine {
namespace {

/// What the meshes of the current batch have switched on. Its end switches all of it off again.
struct RenderState {
    bool cullFaceEnabled = false;
    bool depthTestEnabled = false;
    GLenum cullFace = 0;
};

// Shared by the commands of a batch, since the one that ends it must switch off what others
// switched on.
RenderState switchedOn;

}  // namespace

MeshCommand::~MeshCommand() = default;

void MeshCommand::init(float globalOrder, GLuint textureID, GLProgramState* programState, const BlendFunc& blendFunc,
                       GLuint vertexBuffer, GLuint indexBuffer, GLenum primitive, GLenum indexFormat,
                       std::ptrdiff_t indexCount, const Mat4& modelView) {
    // The vertex array has the old buffers and attribute layout recorded in it. This comparison
    // has to precede `setMaterial`, which overwrites the state compared here.
    if (programState != getGLProgramState() || vertexBuffer != _vertexBuffer || indexBuffer != _indexBuffer) {
        releaseVAO();
    }
    setGlobalOrder(globalOrder);
    setMaterial(textureID, programState, blendFunc);
    setModelView(modelView);
    _vertexBuffer = vertexBuffer;
    _indexBuffer = indexBuffer;
    _primitive = primitive;
    _indexFormat = indexFormat;
    _indexCount = numberCast<GLsizei>(indexCount);
}

// Primitive, index count and model-view stay out of the id, because `batchDraw` supplies them for
// every command.
void MeshCommand::generateMaterialID(GLuint textureID, const GLProgramState* programState, GLuint vertexBuffer,
                                     GLuint indexBuffer, const BlendFunc& blendFunc) {
    // Widened to 64 bits first, so that the shift by 32 is defined on 32-bit platforms too, where
    // `high` is 0. The address 0x00007F1234567890 gives low 0x34567890 and high 0x7F12.
    const std::uint64_t address = reinterpret_cast<std::uintptr_t>(programState);
    const auto low = static_cast<std::uint32_t>(address);
    const auto high = static_cast<std::uint32_t>(address >> 32);
    const std::uint32_t inputs[] = {textureID, low, high, vertexBuffer, indexBuffer, blendFunc.src, blendFunc.dst};
    setMaterialID(XXH32(inputs, sizeof inputs, 0));
}

void MeshCommand::preBatchDraw() {
    if (!isDrawable()) return;
    bindTextureAndBlending();
    // The same program state may have been given another program since, which the comparison in
    // `init` does not see.
    const bool outdated =
        !_vertexArray.name || _vertexArray.program != getGLProgramState()->getGLProgram()->getProgram();
    if (outdated && Configuration::getInstance()->supportsVertexArrayObject()) buildVAO();
    if (_vertexArray.name) {
        GLStateCache::bindVAO(_vertexArray.name.get());
    } else {
        attachBuffers(true);
    }
}

void MeshCommand::batchDraw() {
    // Without its buffers, GL would take the offsets for addresses.
    if (!isDrawable() || _vertexBuffer == 0 || _indexBuffer == 0 || _indexCount <= 0) return;
    applyRenderState();
    setUniforms();
    glDrawElements(_primitive, _indexCount, _indexFormat, nullptr);
    Renderer::countDrawCall(_indexCount);
}

void MeshCommand::postBatchDraw() {
    restoreRenderState();
    // The vertex array goes first: the index buffer binding belongs to it, so unbinding buffers
    // while it is bound would take its index buffer away.
    GLStateCache::bindVAO(0);
    unbindBuffers();
}

void MeshCommand::execute() {
    preBatchDraw();
    batchDraw();
    postBatchDraw();
}

void MeshCommand::applyRenderState() const {
    if (_cullFaceEnabled && !std::exchange(switchedOn.cullFaceEnabled, true)) glEnable(GL_CULL_FACE);
    // The face starts at 0 after a restore, so the first mesh of a batch sets its own. Meshes with
    // GL_BACK, GL_FRONT and GL_FRONT make two calls, not three.
    if (std::exchange(switchedOn.cullFace, _cullFace) != _cullFace) glCullFace(_cullFace);
    if (_depthTestEnabled && !std::exchange(switchedOn.depthTestEnabled, true)) glEnable(GL_DEPTH_TEST);
}

void MeshCommand::restoreRenderState() {
    if (switchedOn.cullFaceEnabled) glDisable(GL_CULL_FACE);
    if (switchedOn.depthTestEnabled) glDisable(GL_DEPTH_TEST);
    switchedOn = {};
}

void MeshCommand::buildVAO() {
    _vertexArray.name = GLVertexArray::generate();
    _vertexArray.program = getGLProgramState()->getGLProgram()->getProgram();
    // Without a name the caller falls back to plain attribute setup, and the next draw tries
    // again.
    if (!_vertexArray.name) return;

    GLStateCache::bindVAO(_vertexArray.name.get());
    const std::uint32_t attribs = getGLProgramState()->getVertexAttribsFlags();
    // Enabled directly instead of through the state cache, because these flags are stored in the
    // new vertex array, which starts with none enabled.
    for (GLuint index = 0; index < GLStateCache::kAttribCount; ++index) {
        if (attribs & (1u << index)) glEnableVertexAttribArray(index);
    }
    attachBuffers(false);
}

// `setAttribMask` is true when no vertex array is in use; `buildVAO` passes false, having enabled
// the attributes itself.
void MeshCommand::attachBuffers(bool setAttribMask) const {
    GLProgramState& state = *getGLProgramState();
    if (setAttribMask) GLStateCache::enableVertexAttribs(state.getVertexAttribsFlags());
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    state.applyAttributes(false);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
}

void MeshCommand::setUniforms() const {
    GLProgramState& state = *getGLProgramState();
    GLProgram& program = *state.getGLProgram();
    const auto lights = Renderer::getCurrent() ? Renderer::getCurrent()->getLights() : std::span<const LightData>();
    const bool hasNormals = state.getVertexAttribsFlags() & (1u << GLProgram::VERTEX_ATTRIB_NORMAL);

    // Without normals a mesh cannot be lit by direction, so the ambient light is mixed into its
    // colour here; with normals the lights go to the program below.
    const bool tintedByLights = !lights.empty() && !hasNormals;
    // Written to the state, so it has to come before `applyUniforms`, and again at each draw, as
    // meshes sharing a state may differ in colour.
    state.setUniformVec4("u_color",
                         tintedByLights ? ambientLitColor(_displayColor, lights, _lightMask) : _displayColor);
    state.applyGLProgram(getModelView());
    state.applyUniforms();

    // These go to the program, not the state, which may be shared and may outlive this command's palette.
    const Uniform* palette = _matrixPalette && _matrixPaletteSize > 0 ? program.getUniform("u_matrixPalette") : nullptr;
    if (palette) {
        // Cut to the array that the program declares: a palette of 60 vectors for a uniform of 48
        // sends 48.
        program.setUniformLocationWith4fv(palette->location, &_matrixPalette->x,
                                          std::min(_matrixPaletteSize, palette->size));
    }
    if (!lights.empty() && hasNormals) setLightUniforms(program, lights, _lightMask);
}

}  // namespace engine
