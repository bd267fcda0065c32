/*
 * Declares the function that binds listeners to a script module.
 */
#pragma once

#include "engine/scripting/binding/Binding.h"

namespace engine::lua {

void bindListeners(const Module& cc);

}  // namespace engine::lua
