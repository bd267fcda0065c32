#pragma once

#include "engine/scripting/binding/Binding.h"

namespace engine::lua {

/// Declares cc.FileUtils and cc.UserDefault.
void bindStorage(const Module& cc);

}  // namespace engine::lua
