#include "engine/platform/GL.h"

#include <SDL_video.h>

namespace engine::gl {
namespace {

template <class Function>
Function lookUp(const char* name) {
    return reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
}

}  // namespace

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

}  // namespace engine::gl
