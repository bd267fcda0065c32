#pragma once

struct lua_State;

namespace engine::lua {

/// Declares what scripts reach of the host itself: ScriptHandlerMgr, LuaObjcBridge and cc.LuaLoadChunksFromZIP.
void registerHost(lua_State* L);

}  // namespace engine::lua
