#pragma once

#include "engine/foundation/Data.h"

struct lua_State;

namespace engine {

/// As `luaL_loadbuffer`, after the check of a precompiled chunk's announcements: every way that the engine or a script
/// turns bytes into a function goes through here.
int loadCheckedBuffer(lua_State* L, ByteSpan bytes, const char* chunkName);

/// Replaces `loadstring`, `loadfile`, `dofile`, `load` and the searcher of `require` that reads Lua files with
/// functions that behave as Lua's own but load through `loadCheckedBuffer`.
void replaceLoadingFunctions(lua_State* L);

}  // namespace engine
