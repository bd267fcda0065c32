#pragma once

struct lua_State;

namespace engine::lua {

/// Declares cc.SimpleAudioEngine, ccexp.AudioEngine and ccexp.AudioProfile.
void registerAudio(lua_State* L);

}  // namespace engine::lua
