#pragma once

struct lua_State;

namespace engine::lua {

/// Declares the reader of builder documents, their animation manager and the proxy. It follows `registerScene`.
void registerBuilder(lua_State* L);

}  // namespace engine::lua
