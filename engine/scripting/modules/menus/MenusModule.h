#pragma once

struct lua_State;

namespace engine::lua {

/// Declares the menu and its items. It follows `registerScene`.
void registerMenus(lua_State* L);

}  // namespace engine::lua
