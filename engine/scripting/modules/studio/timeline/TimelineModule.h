#pragma once

struct lua_State;

namespace engine::lua {

/// Declares the timelines and the older UI animations of module ccs. It follows `registerScene` and `registerActions`.
void registerTimelines(lua_State* L);

}  // namespace engine::lua
