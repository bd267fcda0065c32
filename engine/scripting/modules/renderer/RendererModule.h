#pragma once

struct lua_State;

namespace engine::lua {

/// Declares images, textures, sprite frames, shader programs and their caches.
void registerRenderer(lua_State* L);

}  // namespace engine::lua
