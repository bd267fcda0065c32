#pragma once

#include <span>

#include "engine/math/Vec4.h"
#include "engine/renderer/LightData.h"

namespace engine {

class GLProgram;

/// Sends the lights that reach a mesh to a lit program. Lights beyond the configured number of their kind are ignored.
void setLightUniforms(GLProgram& program, std::span<const LightData> lights, unsigned lightMask);

/// The colour of a mesh without normals: its own, scaled by the ambient lights that reach it, hence black without any.
Vec4 ambientLitColor(const Vec4& color, std::span<const LightData> lights, unsigned lightMask);

}  // namespace engine
