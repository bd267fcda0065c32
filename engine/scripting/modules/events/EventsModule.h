#pragma once

struct lua_State;

namespace engine::lua {

/// Declares touches, events, listeners and the dispatcher.
void registerEvents(lua_State* L);

}  // namespace engine::lua
