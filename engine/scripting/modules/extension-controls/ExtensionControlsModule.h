#pragma once

struct lua_State;

namespace engine::lua {

/// Declares the older controls and the scroll and table views. It follows `registerScene` and `registerText`.
void registerExtensionControls(lua_State* L);

}  // namespace engine::lua
