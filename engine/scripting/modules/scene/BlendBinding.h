#pragma once

#include "engine/math/Color.h"
#include "engine/scripting/binding/Binding.h"

namespace engine::lua {

/// The method `setBlendFunc(source, destination)` of any class that blends.
template <class T>
void setBlendFactors(T& object, Arguments& args) {
    args.expectCount(2, "'setBlendFunc' has wrong number of arguments: %d, was expecting %d\n");
    if (BlendFunc blend{}; args.read(1, blend.src) && args.read(2, blend.dst)) object.setBlendFunc(blend);
}

}  // namespace engine::lua
