#pragma once

struct lua_State;

namespace engine::lua {

/// Declares cc.Ref, the base of nearly every class, and the foundation's services. It comes first.
void registerFoundation(lua_State* L);

}  // namespace engine::lua
