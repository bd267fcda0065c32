#pragma once

struct lua_State;

namespace engine::lua {

/// Declares the labels. It follows `registerScene`.
void registerText(lua_State* L);

}  // namespace engine::lua
