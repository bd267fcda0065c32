#pragma once

struct lua_State;

namespace engine::lua {

/// Declares the particle emitters and their batch node. It follows `registerScene`.
void registerParticles(lua_State* L);

}  // namespace engine::lua
