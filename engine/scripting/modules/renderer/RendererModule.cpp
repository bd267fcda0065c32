/*
 * Registers the texture classes, then the program classes, on one shared `cc` module.
 */
#include "engine/scripting/modules/renderer/RendererModule.h"

#include "engine/scripting/modules/renderer/Bindings.h"

namespace engine::lua {

void registerRenderer(lua_State* L) {
    const Module cc(L, "cc", "lua_engine");
    bindTextures(cc);
    bindPrograms(cc);
}

}  // namespace engine::lua
