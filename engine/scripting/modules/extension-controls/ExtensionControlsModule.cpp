/*
 * Opens the cc module for a Lua state and binds the extension controls, then the scroll views.
 */
#include "engine/scripting/modules/extension-controls/ExtensionControlsModule.h"

#include "engine/scripting/modules/extension-controls/ExtensionBindings.h"

namespace engine::lua {

void registerExtensionControls(lua_State* L) {
    const Module cc(L, "cc", "lua_engine_extension");
    bindExtensionControls(cc);
    bindExtensionScrollViews(cc);
}

}  // namespace engine::lua
