#pragma once

struct lua_State;

namespace engine::lua {

/// Declares the components of module ccs, and its readers of scene and UI files. It follows `registerScene`.
void registerStudioScenes(lua_State* L);

}  // namespace engine::lua
