#pragma once

struct lua_State;

namespace engine::lua {

/// Declares the global functions on matrices and vectors.
void registerMath(lua_State* L);

}  // namespace engine::lua
