#pragma once

struct lua_State;

namespace engine::lua {

/// The fields of a class table that hold its property getters and setters by name.
inline constexpr const char* kGettersField = ".get";
inline constexpr const char* kSettersField = ".set";

/// Gives the class table on top of the stack our own `__index`, `__newindex` and `__gc`. Those of tolua++ are slow, do
/// not let class tables inherit or take new fields, and trust their arguments.
void installObjectEvents(lua_State* L);

/// Fills the table `tolua`, on top of the stack, with functions that check their arguments.
void installToluaFunctions(lua_State* L);

}  // namespace engine::lua
