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

/// Gives a table that stands for a class table as a metatable, on top of the stack, a function for each event that Lua
/// reads from a metatable for an operator, a call or `tostring`: it runs what the class table holds for the event at
/// that moment, however a script wrote it there, and does what Lua does without one when it holds none. The functions
/// are the same in every such table, as Lua needs them to be for comparisons.
void installForwardedEvents(lua_State* L);

/// Whether `key` names one of those events.
bool isForwardedEvent(const char* key);

}  // namespace engine::lua
