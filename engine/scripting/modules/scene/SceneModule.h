#pragma once

struct lua_State;

namespace engine::lua {

/// Declares the classes of the scene graph. It follows `registerFoundation`.
void registerScene(lua_State* L);

}  // namespace engine::lua
