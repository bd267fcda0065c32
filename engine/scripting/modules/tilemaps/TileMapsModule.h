#pragma once

struct lua_State;

namespace engine::lua {

/// Declares the tile maps of module cc and the fast ones of ccexp. It follows `registerScene`.
void registerTileMaps(lua_State* L);

}  // namespace engine::lua
