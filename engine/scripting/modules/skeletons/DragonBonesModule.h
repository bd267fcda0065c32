#pragma once

struct lua_State;

namespace engine::lua {

/// Declares module `db`. It follows every other class that is called "Armature" or "Animation", as it takes those short
/// names.
void registerDragonBones(lua_State* L);

}  // namespace engine::lua
