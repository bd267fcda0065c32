#include "engine/scripting/modules/3d/Module3D.h"

#include "engine/scripting/modules/3d/Bindings.h"

namespace engine::lua {

void register3D(lua_State* L) {
    // Messages name the lights as classes of the core.
    bindLights(Module(L, "cc", "lua_engine"));

    const Module cc(L, "cc", "lua_engine_3d");
    bindModels(cc);
    bindVolumes(cc);
}

}  // namespace engine::lua
