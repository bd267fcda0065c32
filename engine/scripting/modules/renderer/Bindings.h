#pragma once

#include "engine/scripting/binding/Binding.h"

/// The parts of the renderer module, a file for each.
namespace engine::lua {

void bindTextures(const Module& cc);
void bindPrograms(const Module& cc);

}  // namespace engine::lua
