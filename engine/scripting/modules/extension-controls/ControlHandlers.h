#pragma once

#include "engine/extension-controls/Control.h"
#include "engine/scripting/modules/foundation/ObjectHandlers.h"

namespace engine::lua {

/// Each event of the mask gets an id of its own, so that each can be replaced alone. No function removes them.
inline void setControlHandlers(extension::Control& control, const LuaHandler& handler, int events) {
    extension::Control::forEachEvent(static_cast<extension::Control::EventType>(events), [&](int bit) {
        setObjectHandler(control, ScriptHandlerMgr::typeAfter(HandlerType::CONTROL_TOUCH_DOWN, bit), handler);
    });
}

}  // namespace engine::lua
