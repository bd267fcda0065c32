/*
 * Creates a Module for each Lua table and runs the binders on it, bindWidget first because later
 * classes name Widget as their base.
 */
#include "engine/scripting/modules/ui/UIModule.h"

#include "engine/scripting/modules/ui/UIBindings.h"

namespace engine::lua {

void registerUI(lua_State* L) {
    const Module ccui(L, "ccui", "lua_engine_ui");
    bindWidget(ccui);
    bindLayouts(ccui);
    bindScrollingViews(ccui);
    bindControls(ccui);
    bindTexts(ccui);
    bindEditBox(ccui);
    bindScale9Sprite(ccui);
    bindVideoPlayer(Module(L, "ccexp", "lua_engine_experimental_video"));
    bindFocusEvents(Module(L, "cc", "lua_engine"));
}

}  // namespace engine::lua
