#pragma once

struct lua_State;

namespace engine::lua {

/// Declares cc.XMLHttpRequest and cc.WebSocket, and lets `require` find the socket library without files.
void registerNetwork(lua_State* L);

// Its parts.
void registerXmlHttpRequest(lua_State* L);
void registerWebSocket(lua_State* L);

}  // namespace engine::lua
