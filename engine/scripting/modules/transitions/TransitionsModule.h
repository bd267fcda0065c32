#pragma once

struct lua_State;

namespace engine::lua {

/// Declares the scene transitions. It follows `registerScene`.
void registerTransitions(lua_State* L);

}  // namespace engine::lua
