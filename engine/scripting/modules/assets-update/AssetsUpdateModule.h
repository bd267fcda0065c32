#pragma once

struct lua_State;

namespace engine::lua {

/// Declares both asset managers, with the manifest, the event and its listener. It follows `registerEvents` and
/// `registerScene`.
void registerAssetsUpdate(lua_State* L);

}  // namespace engine::lua
