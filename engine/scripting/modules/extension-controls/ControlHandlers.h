#pragma once

#include "engine/extension-controls/Control.h"
#include "engine/scripting/modules/foundation/ObjectHandlers.h"

namespace engine::lua {

/// Every event of the mask gets the same new id, as shipped scripts expect: replacing or removing the handler of any
/// one of them lets the function go for all. Ids are never reused, so the others then call nothing.
inline void setControlHandlers(extension::Control& control, const LuaHandler& handler, int events) {
    int shared = -1;
    extension::Control::forEachEvent(static_cast<extension::Control::EventType>(events), [&](int bit) {
        if (shared < 0) shared = newHandlerId(handler.id());
        ScriptHandlerMgr::getInstance()->addObjectHandler(
            &control, shared, ScriptHandlerMgr::typeAfter(HandlerType::CONTROL_TOUCH_DOWN, bit));
    });
}

/// Removes the handler of the lowest event in the mask, and of no other.
inline void removeLowestControlHandler(extension::Control& control, int events) {
    for (int bit = 0; bit < extension::Control::kEventCount; ++bit) {
        if (events >> bit & 1) {
            return ScriptHandlerMgr::getInstance()->removeObjectHandler(
                &control, ScriptHandlerMgr::typeAfter(HandlerType::CONTROL_TOUCH_DOWN, bit));
        }
    }
}

}  // namespace engine::lua
