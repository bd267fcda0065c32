#pragma once

#include "engine/scripting/binding/Binding.h"

/// The parts of the compatibility module, a file for each.
namespace engine::lua {

void bindOldContainers(const Module& globals);
void bindOldLabels(const Module& cc);

}  // namespace engine::lua
