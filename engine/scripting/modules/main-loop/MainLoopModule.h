#pragma once

struct lua_State;

namespace engine::lua {

/// Declares the Director, its view, the scheduler, the application and the device.
void registerMainLoop(lua_State* L);

}  // namespace engine::lua
