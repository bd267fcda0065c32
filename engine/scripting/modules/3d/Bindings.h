/*
 * Declares the functions that bind the 3D classes into a module.
 */
#pragma once

#include "engine/scripting/binding/Binding.h"

namespace engine::lua {

void bindLights(const Module& cc);
void bindModels(const Module& cc);
void bindVolumes(const Module& cc);

}  // namespace engine::lua
