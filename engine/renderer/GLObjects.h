#pragma once

#include <cstdint>
#include <utility>

#include "engine/platform/GL.h"

namespace engine {

enum class GLObjectKind { Buffer, Texture, Framebuffer, Renderbuffer, VertexArray, Program, Shader };

/// Shaders need a stage and are therefore adopted, not generated.
GLuint generateGLObject(GLObjectKind kind);
/// Keeps the state cache in step for the kinds it remembers.
void deleteGLObject(GLObjectKind kind, GLuint name);

/// The sole owner of one GL name. Empty (name 0) until it is given one: `_buffer = GLBuffer::generate();`
template <GLObjectKind Kind>
class GLObject {
public:
    GLObject() = default;
    explicit GLObject(GLuint name) : _name(name) {}
    GLObject(GLObject&& other) noexcept : _name(other.abandon()) {}
    GLObject& operator=(GLObject&& other) noexcept {
        reset(other.abandon());
        return *this;
    }
    ~GLObject() { reset(); }

    static GLObject generate() { return GLObject(generateGLObject(Kind)); }

    GLuint get() const { return _name; }
    explicit operator bool() const { return _name != 0; }

    void reset(GLuint name = 0) {
        if (const GLuint old = std::exchange(_name, name)) deleteGLObject(Kind, old);
    }

    /// Gives the name up without deleting it.
    GLuint abandon() { return std::exchange(_name, 0); }

private:
    GLuint _name = 0;
};

using GLBuffer = GLObject<GLObjectKind::Buffer>;
using GLTexture = GLObject<GLObjectKind::Texture>;
using GLFramebuffer = GLObject<GLObjectKind::Framebuffer>;
using GLRenderbuffer = GLObject<GLObjectKind::Renderbuffer>;
using GLVertexArray = GLObject<GLObjectKind::VertexArray>;
using GLProgramObject = GLObject<GLObjectKind::Program>;
using GLShader = GLObject<GLObjectKind::Shader>;

/// An offset into the bound buffer, as the pointer that GL takes it for.
inline const void* bufferOffset(std::uintptr_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

/// Every draw ends with no buffer bound, so that the next may read from client memory.
inline void unbindBuffers() {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

/// Discards the errors of earlier calls, so that the next `glGetError` speaks of what follows.
void drainGLErrors();

}  // namespace engine
