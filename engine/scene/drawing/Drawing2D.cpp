/*
 * Carries out the last step for nodes that draw flat geometry of their own: one call selects the
 * program, uniforms and blending, the next issues the vertices. prepareToDraw has to succeed
 * first, because drawVertices sets neither program nor blending.
 */
#include "engine/scene/drawing/Drawing2D.h"

#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/buffers/TexturedGeometry.h"
#include "engine/renderer/programs/GLProgram.h"

namespace engine {
namespace {

void drawArrays(GLenum mode, GLuint buffer, const void* firstVertex, std::size_t count) {
    GLStateCache::enableVertexAttribs(GLStateCache::kPositionColorTexCoord);
    // The attribute pointers remember the buffer bound while they are set, so it can be unbound
    // before the draw call. With buffer 0, firstVertex is an address in client memory.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    pointAtVertices<TexturedVertex2D>(firstVertex);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    Renderer::countDrawCall(count);
}

}  // namespace

bool prepareToDraw(GLProgram* program, const Mat4& modelView, const BlendFunc& blendFunc) {
    if (!program || !program->isLinked()) return false;
    program->use();
    program->setUniformsForBuiltins(modelView);
    GLStateCache::blendFunc(blendFunc.src, blendFunc.dst);
    return true;
}

void drawVertices(GLenum mode, std::span<const TexturedVertex2D> vertices) {
    if (!vertices.empty()) drawArrays(mode, 0, vertices.data(), vertices.size());
}

void drawVertices(GLenum mode, GLuint buffer, std::size_t count) {
    if (count > 0) drawArrays(mode, buffer, nullptr, count);
}

}  // namespace engine
