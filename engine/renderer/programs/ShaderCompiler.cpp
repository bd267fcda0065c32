/*
 * Builds complete GLSL text and compiles it. `compileShader` passes the source through
 * `completeSource`, which moves the extension and version lines to the front and puts precisions
 * and built-in uniforms ahead of the rest. Compiling reports no result itself; `isCompiled` and
 * `readShaderLog` ask the returned shader afterwards.
 */
#include "engine/renderer/programs/ShaderCompiler.h"

#include <algorithm>

namespace engine {
namespace {

constexpr std::string_view kVertexPrefix = "precision highp float;\n precision highp int;\n";
constexpr std::string_view kFragmentPrefix =
    "\n#extension GL_OES_standard_derivatives : enable\nprecision mediump float;\n precision mediump int;\n";

// Explicitly highp: a uniform that both stages use links only when they agree on its precision.
constexpr std::string_view kBuiltinDeclarations = R"(uniform highp mat4 CC_PMatrix;
uniform highp mat4 CC_MVMatrix;
uniform highp mat4 CC_MVPMatrix;
uniform highp mat3 CC_NormalMatrix;
uniform highp vec4 CC_Time;
uniform highp vec4 CC_SinTime;
uniform highp vec4 CC_CosTime;
uniform highp vec4 CC_Random01;
uniform sampler2D CC_Texture0;
uniform sampler2D CC_Texture1;
uniform sampler2D CC_Texture2;
uniform sampler2D CC_Texture3;
//CC INCLUDES END

)";

// A blank line finds no position, and the clamp to the text's size then yields an empty view
// instead of an out-of-range error.
std::string_view withoutIndent(std::string_view text) {
    return text.substr(std::min(text.find_first_not_of(" \t"), text.size()));
}

/// Whether the line is a directive that GLSL accepts only ahead of all declarations.
bool mustComeFirst(std::string_view line) {
    line = withoutIndent(line);
    if (!line.starts_with('#')) return false;
    const std::string_view directive = withoutIndent(line.substr(1));
    return directive.starts_with("extension") || directive.starts_with("version");
}

// Moved and added lines shift the numbering, so line numbers in a compile log refer to the
// assembled text, not to `source`.
std::string completeSource(GLenum stage, std::string_view source) {
    std::string head;
    std::string body;
    while (!source.empty()) {
        const std::string_view line = source.substr(0, source.find('\n'));
        (mustComeFirst(line) ? head : body).append(line).push_back('\n');
        // The last line may lack a newline; the clamp then keeps the removal within what is left.
        source.remove_prefix(std::min(line.size() + 1, source.size()));
    }
    return head.append(stage == GL_VERTEX_SHADER ? kVertexPrefix : kFragmentPrefix)
        .append(kBuiltinDeclarations)
        .append(body);
}

}  // namespace

GLShader compileShader(GLenum stage, std::string_view source) {
    GLShader shader(glCreateShader(stage));
    const std::string text = completeSource(stage, source);
    // Without a length array GL reads up to the terminating zero, which the string guarantees and
    // a view would not.
    const char* characters = text.c_str();
    glShaderSource(shader.get(), 1, &characters, nullptr);
    glCompileShader(shader.get());
    return shader;
}

bool isCompiled(const GLShader& shader) {
    GLint status = GL_FALSE;
    if (shader) glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &status);
    return status == GL_TRUE;
}

std::string readShaderLog(const GLShader& shader) {
    GLint length = 0;
    if (shader) glGetShaderiv(shader.get(), GL_INFO_LOG_LENGTH, &length);
    if (length < 1) return "";
    std::string log(length, '\0');
    glGetShaderInfoLog(shader.get(), length, &length, log.data());
    // The first length includes the terminator, the second does not, so resizing cuts the trailing
    // zero.
    log.resize(length);
    return log;
}

}  // namespace engine
