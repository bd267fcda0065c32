#pragma once

struct lua_State;

namespace engine::lua {

/// Declares the widgets (ccui), ccexp.VideoPlayer and the functions of the focus event and its listener. It follows
/// `registerEvents`, `registerScene` and `registerText`.
void registerUI(lua_State* L);

}  // namespace engine::lua
