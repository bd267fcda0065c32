/*
 * Fills the script module cc, nodes first, because the touch methods extend that class and sprites
 * derive from it.
 */
#include "engine/scripting/modules/scene/SceneModule.h"

#include "engine/scripting/modules/scene/Bindings.h"

namespace engine::lua {

void registerScene(lua_State* L) {
    const Module cc(L, "cc", "lua_engine");
    bindNodes(cc);
    bindNodeTouches(cc);
    bindSprites(cc);
    bindAtlasNodes(cc);
    bindAnimations(cc);
    bindLayers(cc);
    bindDrawing(cc);
    bindContainers(cc);
}

}  // namespace engine::lua
