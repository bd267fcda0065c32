#pragma once

struct lua_State;

/// Module `qam`: the game's classes, and its functions on the application and the device. Needs `cc` and `ccui`.
void registerGameModule(lua_State* L);

/// The module's free functions.
void registerGameFunctions(lua_State* L);

/// Seconds on the monotonic clock since the first call.
double getUptime();
