#pragma once

// The one place that includes the OpenGL ES 2.0 headers.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

/// Extension functions, which the GL library does not export. Each is looked up at its first call, so a context must be
/// current and must report the extension.
namespace engine::gl {

void genVertexArrays(GLsizei count, GLuint* names);
void deleteVertexArrays(GLsizei count, const GLuint* names);
void bindVertexArray(GLuint name);

/// Buffer mapping, for a context that reports both GL_EXT_map_buffer_range and GL_OES_mapbuffer. Null or false where
/// the driver lacks them.
void* mapBufferRange(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access);
void flushMappedBufferRange(GLenum target, GLintptr offset, GLsizeiptr length);
GLboolean unmapBuffer(GLenum target);

}  // namespace engine::gl
