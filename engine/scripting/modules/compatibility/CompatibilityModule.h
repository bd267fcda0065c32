#pragma once

struct lua_State;

namespace engine::lua {

/// Declares the older interface: geometry constructors, containers, labels, the matrix functions and `tolua.cast`.
void registerCompatibility(lua_State* L);

}  // namespace engine::lua
