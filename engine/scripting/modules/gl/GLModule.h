#pragma once

struct lua_State;

namespace engine::lua {

/// Declares cc.GLNode, cc.DrawPrimitives and the table `gl`, with which scripts draw for themselves.
void registerGL(lua_State* L);

}  // namespace engine::lua
