#pragma once

#include <span>

#include "engine/math/BlendFunc.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"
#include "engine/platform/GL.h"
#include "engine/renderer/Vertex.h"

namespace engine {

class GLProgram;

/// The vertex of the nodes that draw flat geometry of their own, laid out as GL reads it.
struct TexturedVertex2D {
    Vec2 position;
    Color4B color;
    Tex2F texCoord;
};

static_assert(sizeof(TexturedVertex2D) == 20);

/// Makes the program current with its built-in uniforms and sets the blend function. False without a working program.
bool prepareToDraw(GLProgram* program, const Mat4& modelView, const BlendFunc& blendFunc);

/// One counted draw call, from client memory or from the start of a GL buffer.
void drawVertices(GLenum mode, std::span<const TexturedVertex2D> vertices);
void drawVertices(GLenum mode, GLuint buffer, std::size_t count);

}  // namespace engine
