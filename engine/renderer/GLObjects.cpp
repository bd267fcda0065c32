/*
 * Creates and deletes GL names by kind, on behalf of the owners that `GLObject` defines. Textures,
 * vertex arrays and programs are deleted through the state cache, the other kinds by GL directly.
 */
#include "engine/renderer/GLObjects.h"

#include "engine/renderer/GLStateCache.h"

namespace engine {

GLuint generateGLObject(GLObjectKind kind) {
    GLuint name = 0;
    switch (kind) {
        case GLObjectKind::Buffer: glGenBuffers(1, &name); break;
        case GLObjectKind::Texture: glGenTextures(1, &name); break;
        case GLObjectKind::Framebuffer: glGenFramebuffers(1, &name); break;
        case GLObjectKind::Renderbuffer: glGenRenderbuffers(1, &name); break;
        case GLObjectKind::VertexArray: gl::genVertexArrays(1, &name); break;
        case GLObjectKind::Program: name = glCreateProgram(); break;
        // The name stays 0, so generating a shader yields an empty owner.
        case GLObjectKind::Shader: break;
    }
    return name;
}

void deleteGLObject(GLObjectKind kind, GLuint name) {
    switch (kind) {
        case GLObjectKind::Buffer: glDeleteBuffers(1, &name); break;
        // GL may hand out a deleted name again, so the cache must not go on remembering it.
        case GLObjectKind::Texture: GLStateCache::deleteTexture(name); break;
        case GLObjectKind::Framebuffer: glDeleteFramebuffers(1, &name); break;
        case GLObjectKind::Renderbuffer: glDeleteRenderbuffers(1, &name); break;
        case GLObjectKind::VertexArray: GLStateCache::deleteVAO(name); break;
        case GLObjectKind::Program: GLStateCache::deleteProgram(name); break;
        case GLObjectKind::Shader: glDeleteShader(name); break;
    }
}

void drainGLErrors() {
    // Bounded, because a lost context may report an error at every call.
    constexpr int kMaxErrorFlags = 16;
    // Each `glGetError` clears one flag and several may be set, so it is called until none is left
    // or the bound is reached.
    for (int i = 0; i < kMaxErrorFlags; ++i) {
        if (glGetError() == GL_NO_ERROR) return;
    }
}

}  // namespace engine
