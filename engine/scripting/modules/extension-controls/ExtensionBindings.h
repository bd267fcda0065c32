#pragma once

#include "engine/scripting/binding/Binding.h"

namespace engine::lua {

void bindControls(const Module& cc);
void bindScrollViews(const Module& cc);

}  // namespace engine::lua
