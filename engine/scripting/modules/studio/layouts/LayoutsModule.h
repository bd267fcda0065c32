#pragma once

struct lua_State;

namespace engine::lua {

/// cc.CSLoader and ccs.CustomGUIReader.
void registerLayoutLoader(lua_State* L);

}  // namespace engine::lua
