#pragma once

struct lua_State;

namespace engine::lua {

/// Declares every action and the action manager.
void registerActions(lua_State* L);

}  // namespace engine::lua
