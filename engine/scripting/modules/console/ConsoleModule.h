#pragma once

struct lua_State;

namespace engine::lua {

/// Declares the debug console, and gives the Director `getConsole`. It follows `registerMainLoop`.
void registerConsole(lua_State* L);

}  // namespace engine::lua
