#pragma once

struct lua_State;

namespace engine::lua {

/// Declares the physics classes, and gives nodes and scenes their physics functions. It follows `registerEvents` and
/// `registerScene`.
void registerPhysics(lua_State* L);

}  // namespace engine::lua
