#pragma once

#include <cstddef>

struct lua_State;

/// The table in which native code keeps Lua functions. An id is positive and never given out twice; 0 is no handler.
namespace engine {

void toluafix_open(lua_State* L);

/// Keeps the function at `index` under a new id; 0 when the value is no function.
int toluafix_ref_function(lua_State* L, int index);
/// Pushes what the id holds, or nil.
void toluafix_get_function_by_refid(lua_State* L, int handler);
void toluafix_remove_function_by_refid(lua_State* L, int handler);

namespace lua {

/// Keeps a value of any type in the same table; 0 for nil.
int keepValue(lua_State* L, int index);

/// Lets an id go. Any thread may call it, also after the state has closed.
void releaseHandler(int handler);

/// Pushes a handler's function on the main state, makes room for its arguments and answers that state. Null, with
/// nothing pushed, when the id holds no function.
lua_State* beginHandlerCall(int handler, int argumentCount);

/// How many ids are in use.
std::size_t handlerCount();

}  // namespace lua
}  // namespace engine
