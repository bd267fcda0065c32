/*
 * Declares the two functions that bind extension controls and scroll views.
 */
#pragma once

#include "engine/scripting/binding/Binding.h"

namespace engine::lua {

void bindExtensionControls(const Module& cc);
void bindExtensionScrollViews(const Module& cc);

}  // namespace engine::lua
