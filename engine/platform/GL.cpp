/*
 * Forwards vertex array and buffer mapping calls to driver functions found by name through SDL.
 * Each wrapper keeps its pointer in a static, so the first call's lookup, null included, holds for
 * the rest of the process.
 */
#include "engine/platform/GL.h"

#include <SDL_video.h>

namespace engine::gl {
namespace {

// The cast is unchecked: the function type must match the name given.
template <class Function>
Function lookUp(const char* name) {
    return reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
}

}  // namespace

// Without the function, names is left unwritten.
void genVertexArrays(GLsizei count, GLuint* names) {
    static const auto function = lookUp<PFNGLGENVERTEXARRAYSOESPROC>("glGenVertexArraysOES");
    if (function) function(count, names);
}

void deleteVertexArrays(GLsizei count, const GLuint* names) {
    static const auto function = lookUp<PFNGLDELETEVERTEXARRAYSOESPROC>("glDeleteVertexArraysOES");
    if (function) function(count, names);
}

void bindVertexArray(GLuint name) {
    static const auto function = lookUp<PFNGLBINDVERTEXARRAYOESPROC>("glBindVertexArrayOES");
    if (function) function(name);
}

void* mapBufferRange(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access) {
    static const auto function = lookUp<PFNGLMAPBUFFERRANGEEXTPROC>("glMapBufferRangeEXT");
    return function ? function(target, offset, length, access) : nullptr;
}

void flushMappedBufferRange(GLenum target, GLintptr offset, GLsizeiptr length) {
    static const auto function = lookUp<PFNGLFLUSHMAPPEDBUFFERRANGEEXTPROC>("glFlushMappedBufferRangeEXT");
    if (function) function(target, offset, length);
}

// GL_FALSE can also come from the driver, when the buffer's contents were lost while mapped.
GLboolean unmapBuffer(GLenum target) {
    static const auto function = lookUp<PFNGLUNMAPBUFFEROESPROC>("glUnmapBufferOES");
    return function ? function(target) : GL_FALSE;
}

}  // namespace engine::gl
