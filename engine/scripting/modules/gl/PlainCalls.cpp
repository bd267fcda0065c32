/*
 * Binds the GL calls that take plain values, with no array whose length would have to be checked.
 * Most entries are GL's own functions, whose signatures decide which arguments a script must pass.
 * Small adapters cover the calls that want pointers in C: creating and deleting objects, and
 * giving a shader its source. Each entry goes through GLTable::add, which makes the engine's state
 * cache forget what it knows before GL is called.
 */
#include "engine/scripting/modules/gl/Bindings.h"

namespace engine::lua {
namespace {

// GL creates names in batches through a pointer, while a script wants one as a result. The name
// starts as 0, which is what the script gets if GL writes none.
template <void (*generate)(GLsizei, GLuint*)>
GLuint createObject() {
    GLuint name = 0;
    generate(1, &name);
    return name;
}

// Deletes a batch of one. GL ignores 0 and names that don't exist, so deleting twice does no harm
// as long as the name hasn't been given out again.
template <void (*destroy)(GLsizei, const GLuint*)>
void deleteObject(GLuint name) {
    destroy(1, &name);
}

/// The driver may know more targets than the version we ask for, and those change what pointers mean to it.
void bindBuffer(GLenum target, GLuint buffer) {
    // A pixel unpack buffer, for example, would make GL read the pointer of a texture upload as an
    // offset into that buffer. GL_NONE is not a valid target, so GL reports an error and keeps its
    // bindings.
    glBindBuffer(target == GL_ARRAY_BUFFER || target == GL_ELEMENT_ARRAY_BUFFER ? target : GL_NONE, buffer);
}

void shaderSource(GLuint shader, const char* source) {
    // The null stands for the lengths: GL reads the one string up to its terminating zero. It
    // copies the text, so the pointer needs to last only for this call.
    glShaderSource(shader, 1, &source, nullptr);
}

void bindObjects(GLTable& gl) {
    // The creating and deleting entries name their GL function explicitly, because the name
    // derived from "_createBuffer" would be glCreateBuffer, while the call made is glGenBuffers.
    gl.add("_createBuffer", &createObject<glGenBuffers>, reportedAs("glGenBuffers"))
        .add("_createTexture", &createObject<glGenTextures>, reportedAs("glGenTextures"))
        // These two want a number, which means nothing.
        .add(
            "_createFramebuffer", +[](double) { return createObject<glGenFramebuffers>(); },
            reportedAs("glGenFramebuffers"))
        .add(
            "_createRenderbuffer", +[](double) { return createObject<glGenRenderbuffers>(); },
            reportedAs("glGenRenderbuffers"))
        .add("_deleteBuffer", &deleteObject<glDeleteBuffers>, reportedAs("glDeleteBuffers"))
        .add("_deleteTexture", &deleteObject<glDeleteTextures>, reportedAs("glDeleteTextures"))
        .add("_deleteFramebuffer", &deleteObject<glDeleteFramebuffers>, reportedAs("glDeleteFramebuffers"))
        .add("_deleteRenderbuffer", &deleteObject<glDeleteRenderbuffers>, reportedAs("glDeleteRenderbuffers"))
        .add("_bindBuffer", &bindBuffer)
        .add("_bindTexture", &glBindTexture)
        .add("_bindFramebuffer", &glBindFramebuffer)
        .add("_bindRenderbuffer", &glBindRenderbuffer)
        .add("activeTexture", &glActiveTexture)
        .add("texParameterf", &glTexParameterf)
        .add("texParameteri", &glTexParameteri)
        .add("generateMipmap", &glGenerateMipmap)
        .add("copyTexImage2D", &glCopyTexImage2D)
        .add("copyTexSubImage2D", &glCopyTexSubImage2D)
        .add("renderbufferStorage", &glRenderbufferStorage)
        .add("framebufferRenderbuffer", &glFramebufferRenderbuffer)
        .add("framebufferTexture2D", &glFramebufferTexture2D)
        .add("checkFramebufferStatus", &glCheckFramebufferStatus);
}

// Entries without options get their error name from add: "_useProgram" is reported as
// glUseProgram. The last one calls the engine's state cache instead of GL and already begins with
// "gl", so the derived name would be glGlEnableVertexAttribs.
void bindPrograms(GLTable& gl) {
    gl.add("_shaderSource", &shaderSource)
        .add("_createShader", &glCreateShader)
        .add("_compileShader", &glCompileShader)
        .add("_deleteShader", &glDeleteShader)
        .add("releaseShaderCompiler", &glReleaseShaderCompiler)
        .add("_createProgram", &glCreateProgram)
        .add("_attachShader", &glAttachShader)
        .add("detachShader", &glDetachShader)
        .add("_bindAttribLocation", &glBindAttribLocation)
        .add("_linkProgram", &glLinkProgram)
        .add("_validateProgram", &glValidateProgram)
        .add("_useProgram", &glUseProgram)
        .add("_deleteProgram", &glDeleteProgram)
        .add("_getAttribLocation", &glGetAttribLocation)
        .add("_getUniformLocation", &glGetUniformLocation)
        .add("uniform1f", &glUniform1f)
        .add("uniform2f", &glUniform2f)
        .add("uniform3f", &glUniform3f)
        .add("uniform4f", &glUniform4f)
        .add("uniform1i", &glUniform1i)
        .add("uniform2i", &glUniform2i)
        .add("uniform3i", &glUniform3i)
        .add("uniform4i", &glUniform4i)
        .add("vertexAttrib1f", &glVertexAttrib1f)
        .add("vertexAttrib2f", &glVertexAttrib2f)
        .add("vertexAttrib3f", &glVertexAttrib3f)
        .add("vertexAttrib4f", &glVertexAttrib4f)
        .add("enableVertexAttribArray", &glEnableVertexAttribArray)
        .add("disableVertexAttribArray", &glDisableVertexAttribArray)
        .add("glEnableVertexAttribs", &GLStateCache::enableVertexAttribs, reportedAs("glEnableVertexAttribs"));
}

// These change state that the engine sets too. Because add empties the cache first, the engine
// doesn't later skip a call on the strength of a value that a script has replaced.
void bindState(GLTable& gl) {
    gl.add("enable", &glEnable)
        .add("disable", &glDisable)
        .add("hint", &glHint)
        .add("viewport", &glViewport)
        .add("scissor", &glScissor)
        .add("cullFace", &glCullFace)
        .add("frontFace", &glFrontFace)
        .add("lineWidth", &glLineWidth)
        .add("polygonOffset", &glPolygonOffset)
        .add("sampleCoverage", &glSampleCoverage)
        .add("blendColor", &glBlendColor)
        .add("blendEquation", &glBlendEquation)
        .add("blendEquationSeparate", &glBlendEquationSeparate)
        .add("blendFunc", &glBlendFunc)
        .add("blendFuncSeparate", &glBlendFuncSeparate)
        .add("colorMask", &glColorMask)
        .add("depthFunc", &glDepthFunc)
        .add("depthMask", &glDepthMask)
        .add("depthRangef", &glDepthRangef)
        .add("stencilFunc", &glStencilFunc)
        .add("stencilFuncSeparate", &glStencilFuncSeparate)
        .add("stencilMask", &glStencilMask)
        .add("stencilMaskSeparate", &glStencilMaskSeparate)
        .add("stencilOp", &glStencilOp)
        .add("stencilOpSeparate", &glStencilOpSeparate)
        .add("clear", &glClear)
        .add("clearColor", &glClearColor)
        .add("clearDepthf", &glClearDepthf)
        .add("clearStencil", &glClearStencil)
        .add("flush", &glFlush)
        .add("finish", &glFinish)
        .add("getError", &glGetError);
}

}  // namespace

// The three groups only add entries with different names to the same table, so their order doesn't
// matter.
void bindPlainCalls(GLTable& gl) {
    bindObjects(gl);
    bindPrograms(gl);
    bindState(gl);
}

}  // namespace engine::lua
