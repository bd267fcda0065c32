#pragma once

#include <string>
#include <string_view>

#include "engine/renderer/GLObjects.h"

namespace engine {

/// Compiles a text behind the default precisions and the declarations of the built-in uniforms. The shader is handed
/// back even when it failed, for the sake of its log.
GLShader compileShader(GLenum stage, std::string_view source);

bool isCompiled(const GLShader& shader);
std::string readShaderLog(const GLShader& shader);

}  // namespace engine
