#pragma once

#include <string>
#include <vector>

#include "engine/platform/GL.h"

namespace engine::lua {

/// An attribute or uniform that a linked program uses, as GL describes it.
struct ActiveVariable {
    enum class Kind { Attribute, Uniform };

    GLint size = -1;
    GLenum type = static_cast<GLenum>(-1);
    std::string name;

    static ActiveVariable at(GLuint program, Kind kind, GLuint index);
    static std::vector<ActiveVariable> all(GLuint program, Kind kind);
};

}  // namespace engine::lua
