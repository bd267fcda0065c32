#pragma once

struct lua_State;

namespace engine::lua {

/// Declares the armature classes of module ccs. It follows `registerScene`.
void registerArmature(lua_State* L);

}  // namespace engine::lua
