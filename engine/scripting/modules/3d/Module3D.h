#pragma once

struct lua_State;

namespace engine::lua {

/// Declares the lights, the 3D sprites with all that belongs to them, and the bounding volumes. It follows
/// `registerScene` and `registerActions`.
void register3D(lua_State* L);

}  // namespace engine::lua
