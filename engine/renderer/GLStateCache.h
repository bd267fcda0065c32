#pragma once

#include <cstdint>

#include "engine/platform/GL.h"

/// Remembers what was last handed to GL and skips the call when the same value is set again.
namespace engine::GLStateCache {

inline constexpr GLuint kTextureUnitCount = 16;
inline constexpr GLuint kAttribCount = 16;

/// Masks for `enableVertexAttribs`.
inline constexpr std::uint32_t kPosition = 1;
inline constexpr std::uint32_t kColor = 2;
inline constexpr std::uint32_t kTexCoord = 4;
inline constexpr std::uint32_t kPositionColorTexCoord = kPosition | kColor | kTexCoord;

void useProgram(GLuint program);
void deleteProgram(GLuint program);

/// The pair (GL_ONE, GL_ZERO) switches blending off.
void blendFunc(GLenum source, GLenum destination);

/// Both leave the unit active even when the texture was bound already, so texture calls that follow reach it.
void bindTexture2D(GLuint texture);
void bindTexture2DN(GLuint unit, GLuint texture);
void deleteTexture(GLuint texture);

/// Does nothing where vertex array objects are not supported.
void bindVAO(GLuint vertexArray);
void deleteVAO(GLuint vertexArray);

/// Returns to the default vertex array and enables exactly the attribute arrays whose bits are set.
void enableVertexAttribs(std::uint32_t mask);

/// Makes the next request of every kind reach GL. For use after code that called GL around the cache.
void forgetState();

/// `forgetState`, and resets the Director's matrix stacks.
void invalidateStateCache();

/// Around a pass into a framebuffer of the engine's own, a render texture's or a grid's capture, so that what draws in
/// between can tell that it does not draw onto the screen. Passes nest.
void enterOffscreenPass();
void leaveOffscreenPass();
bool drawsOffscreen();

/// Programs read the projection at every draw, so nothing remembered here depends on it.
inline void projectionChanged() {}

}  // namespace engine::GLStateCache
