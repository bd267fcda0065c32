/*
 * Queues a group of commands for each clip, which change the stencil state when the renderer runs
 * them. The first marks the shape in one bit of the stencil buffer, the second lets content
 * through where the bits of all open layers are set, and the last puts back the state that the
 * first saved. A layer counts as open from prepareForShape to restore, so clips must close in the
 * reverse order of opening.
 */
#include "engine/scene/clipping/StencilClip.h"

#include <algorithm>
#include <array>

#include "engine/main-loop/ScopedMatrix.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/programs/GLProgramCache.h"

namespace engine {
namespace {

constexpr int kStencilBits = 8;

/// How many clips the renderer is inside. Each has the next bit of the stencil buffer.
int openLayers = 0;

// Sets the low bits, one per layer: 2 layers give 3, 8 give 255, and more still give 255.
GLuint bitsOfLayers(int count) {
    return (1u << std::clamp(count, 0, kStencilBits)) - 1;
}

void drawFullScreenQuad() {
    static constexpr std::array<Vec2, 4> kCorners{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
    static const std::string kKey = GLProgram::kPositionUColor;
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(kKey);
    if (!program) return;

    // The corners are in normalised device coordinates already, so neither matrix may move them.
    const ScopedMatrix projection(MatrixStack::Projection, Mat4::IDENTITY);
    program->use();
    program->setUniformsForBuiltins(Mat4::IDENTITY);
    program->setUniformLocationWith4f(program->getUniformLocation("u_color"), 1, 1, 1, 1);
    GLStateCache::enableVertexAttribs(GLStateCache::kPosition);
    // With no buffer bound, the pointer below is read as an address in memory and not as an
    // offset.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, kCorners.data());
    glDrawArrays(GL_TRIANGLE_FAN, 0, kCorners.size());
    Renderer::countDrawCall(kCorners.size());
}

}  // namespace

GLProgram* StencilClip::alphaTestProgram() {
    static const std::string kKey = GLProgram::kPositionTextureAlphaTestNoMV;
    return GLProgramCache::getInstance()->getGLProgram(kKey);
}

StencilClip::StencilClip() {
    _beforeShape.func = [this] { prepareForShape(static_cast<const ShapeCommand&>(*CustomCommand::running())); };
    _beforeContent.func = [this] { prepareForContent(); };
    _afterContent.func = [this] { restore(); };
}

void StencilClip::beginShape(Renderer* renderer, float globalZOrder, bool inverted, float alphaThreshold) {
    _globalZOrder = globalZOrder;

    GroupCommand& group = renderer->commandFor(_group);
    group.init(globalZOrder);
    renderer->addCommand(&group);
    // What the shape and the content queue from here on lands in the group, until end pops it.
    renderer->pushGroup(group.getRenderQueueID());
    ShapeCommand& beforeShape = renderer->commandFor(_beforeShape);
    beforeShape.init(globalZOrder);
    beforeShape.inverted = inverted;
    beforeShape.alphaThreshold = alphaThreshold;
    renderer->addCommand(&beforeShape);
}

void StencilClip::beginContent(Renderer* renderer) {
    _beforeContent.init(_globalZOrder);
    renderer->addCommand(&_beforeContent);
}

void StencilClip::end(Renderer* renderer) {
    _afterContent.init(_globalZOrder);
    renderer->addCommand(&_afterContent);
    renderer->popGroup();
}

void StencilClip::prepareForShape(const ShapeCommand& command) {
    save();
    // With 2 layers open this is 7 ^ 3 = 4, the third bit. With 8 open it is 0, so the mask lets
    // nothing be written.
    const GLuint bit = bitsOfLayers(openLayers + 1) ^ bitsOfLayers(openLayers);
    ++openLayers;

    // Every fragment fails the test, so it changes this layer's bit and no colour.
    glEnable(GL_STENCIL_TEST);
    glStencilMask(bit);
    glDepthMask(GL_FALSE);
    glStencilFunc(GL_NEVER, bit, bit);
    // The quad gives every pixel the value for outside the shape, then the shape's fragments write
    // the opposite: a set bit, or a cleared one when inverted.
    glStencilOp(command.inverted ? GL_REPLACE : GL_ZERO, GL_KEEP, GL_KEEP);
    drawFullScreenQuad();
    glStencilOp(command.inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);

    // All clips share the program, so the threshold cannot be set any earlier.
    if (GLProgram* program = command.alphaThreshold < kNoAlphaTest ? alphaTestProgram() : nullptr) {
        program->setUniformLocationWith1f(program->getUniformLocation(GLProgram::kAlphaValueUniform),
                                          command.alphaThreshold);
    }
}

// Two open layers compare with 3, so a pixel with only the inner bit is rejected and nested clips
// intersect. Depth writes come back here, before the content, which is why restore leaves them
// out.
void StencilClip::prepareForContent() const {
    const GLuint bits = bitsOfLayers(openLayers);
    glDepthMask(_saved.depthWrites);
    glStencilFunc(GL_EQUAL, bits, bits);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void StencilClip::save() {
    _saved.enabled = glIsEnabled(GL_STENCIL_TEST);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &_saved.depthWrites);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &_saved.writeMask);
    glGetIntegerv(GL_STENCIL_FUNC, &_saved.function);
    glGetIntegerv(GL_STENCIL_REF, &_saved.reference);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &_saved.valueMask);
    glGetIntegerv(GL_STENCIL_FAIL, &_saved.onFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &_saved.onDepthFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &_saved.onPass);
}

// Inside an outer clip the test was already enabled, so it stays on, and the outer comparison
// applies again to the rest of that clip's content.
void StencilClip::restore() const {
    glStencilFunc(_saved.function, _saved.reference, _saved.valueMask);
    glStencilOp(_saved.onFail, _saved.onDepthFail, _saved.onPass);
    glStencilMask(_saved.writeMask);
    if (!_saved.enabled) glDisable(GL_STENCIL_TEST);
    --openLayers;
}

}  // namespace engine
