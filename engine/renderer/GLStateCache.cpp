/*
 * Each setter compares the request with the shared `known` and calls GL only when the value
 * differs or is unknown. Deleting an object also corrects what is remembered of it, since GL may
 * hand out the same name again. The count of offscreen passes stands apart and makes no GL call.
 */
#include "engine/renderer/GLStateCache.h"

#include <array>
#include <optional>
#include <utility>

#include "engine/foundation/Configuration.h"
#include "engine/main-loop/Director.h"

namespace engine::GLStateCache {
namespace {

/// What GL is known to hold. An empty member is unknown, so the next request for it goes through.
struct KnownState {
    std::optional<GLuint> program;
    std::optional<GLuint> activeUnit;
    std::array<std::optional<GLuint>, kTextureUnitCount> textures;
    std::optional<std::pair<GLenum, GLenum>> blendFactors;
    std::optional<std::uint32_t> enabledAttribs;  ///< Of the default vertex array.
    std::optional<GLuint> vertexArray;
};

constinit KnownState known;
/// Not GL's state, so forgetting that leaves it alone.
constinit int offscreenPasses = 0;

/// Remembers the value and answers whether it is news to GL.
template <class T>
bool update(std::optional<T>& remembered, const T& value) {
    return std::exchange(remembered, value) != value;
}

}  // namespace

void useProgram(GLuint program) {
    if (update(known.program, program)) glUseProgram(program);
}

void deleteProgram(GLuint program) {
    if (known.program == program) known.program.reset();
    glDeleteProgram(program);
}

void blendFunc(GLenum source, GLenum destination) {
    // Whether blending is on follows from the pair, so the pair alone is remembered.
    if (!update(known.blendFactors, {source, destination})) return;
    if (source == GL_ONE && destination == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(source, destination);
    }
}

void bindTexture2D(GLuint texture) {
    bindTexture2DN(0, texture);
}

void bindTexture2DN(GLuint unit, GLuint texture) {
    if (unit >= kTextureUnitCount) return;
    if (update(known.activeUnit, unit)) glActiveTexture(GL_TEXTURE0 + unit);
    if (update(known.textures[unit], texture)) glBindTexture(GL_TEXTURE_2D, texture);
}

void deleteTexture(GLuint texture) {
    // One texture may be bound to several units, so the search does not stop at the first.
    for (std::optional<GLuint>& bound : known.textures) {
        if (bound == texture) bound.reset();
    }
    glDeleteTextures(1, &texture);
}

void bindVAO(GLuint vertexArray) {
    if (known.vertexArray == vertexArray) return;
    // Support is asked for only when 0 is requested while nothing is known; a nonzero name or a
    // remembered binding counts as proof of it.
    const bool supported =
        vertexArray != 0 || known.vertexArray || Configuration::getInstance()->supportsVertexArrayObject();
    if (!supported) return;
    known.vertexArray = vertexArray;
    gl::bindVertexArray(vertexArray);
}

void deleteVAO(GLuint vertexArray) {
    if (known.vertexArray == vertexArray) known.vertexArray = 0;  // GL falls back to the default one.
    gl::deleteVertexArrays(1, &vertexArray);
}

void enableVertexAttribs(std::uint32_t mask) {
    // The enable flags belong to the bound vertex array, and the remembered mask describes the
    // default one.
    bindVAO(0);
    // With nothing known, `~mask` makes each bit count as changed. With 3 remembered and 5 asked
    // for, `changed` is 6: array 1 is disabled, array 2 enabled, and the loop ends at index 3.
    const std::uint32_t changed = known.enabledAttribs.value_or(~mask) ^ mask;
    known.enabledAttribs = mask;
    for (GLuint index = 0; index < kAttribCount && (changed >> index) != 0; ++index) {
        const std::uint32_t bit = 1u << index;
        if (changed & bit) (mask & bit ? glEnableVertexAttribArray : glDisableVertexAttribArray)(index);
    }
}

void forgetState() {
    known = {};
}

void invalidateStateCache() {
    if (Director* director = Director::getExistingInstance()) director->resetMatrixStack();
    forgetState();
}

void enterOffscreenPass() {
    ++offscreenPasses;
}

void leaveOffscreenPass() {
    // An unmatched leave changes nothing.
    if (offscreenPasses > 0) --offscreenPasses;
}

bool drawsOffscreen() {
    return offscreenPasses > 0;
}

}  // namespace engine::GLStateCache
