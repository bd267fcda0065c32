/*
 * Maps each object's address to a list of type and handler pairs, with at most one pair for a
 * type. Adding goes through lookup and removal first, so a replaced id is released before the new
 * one is stored. Removal uses the address only as a key and never reads the object.
 */
#include "engine/scripting/host/ScriptHandlerMgr.h"

#include <algorithm>

#include "engine/foundation/Ref.h"
#include "engine/scripting/host/runtime/HandlerTable.h"

namespace engine {

ScriptHandlerMgr* ScriptHandlerMgr::getInstance() {
    static auto* const instance = new ScriptHandlerMgr;  // Never destroyed: dying objects ask for it.
    return instance;
}

void ScriptHandlerMgr::addObjectHandler(Ref* object, int handler, HandlerType type) {
    if (!object) return lua::releaseHandler(handler);
    // Registering the same id again must stop here, since the removal below would release the very
    // id that is then stored.
    if (getObjectHandler(object, type) == handler) return;
    removeObjectHandler(object, type);
    // Handler 0 means none, so adding it only removes what was there.
    if (handler == 0) return;
    // An object reports its death only if it has a Lua id, and one that no script has seen has handlers too.
    object->markSeenByScript();
    _entries[object].push_back({type, handler});
}

ScriptHandlerMgr::HandlerType ScriptHandlerMgr::addCustomHandler(Ref* object, int handler) {
    HandlerType type = HandlerType::EVENT_CUSTOM_BEGIN;
    // With 10000 and 10001 taken, the answer is 10002; a number freed by a removal is given out
    // again.
    while (getObjectHandler(object, type) != 0) {
        type = typeAfter(type, 1);
    }
    addObjectHandler(object, handler, type);
    return type;
}

int ScriptHandlerMgr::getObjectHandler(const Ref* object, HandlerType type) const {
    const auto list = _entries.find(object);
    if (list == _entries.end()) return 0;
    const auto entry = std::ranges::find(list->second, type, &Entry::type);
    return entry == list->second.end() ? 0 : entry->handler;
}

void ScriptHandlerMgr::removeObjectHandler(const Ref* object, HandlerType type) {
    const int handler = getObjectHandler(object, type);
    if (handler == 0) return;
    std::erase_if(_entries[object], [&](const Entry& entry) { return entry.type == type; });
    lua::releaseHandler(handler);
}

void ScriptHandlerMgr::removeObjectAllHandlers(const Ref* object) {
    // The list leaves the map before its ids are released, so the loop does not depend on the map
    // staying unchanged.
    const auto list = _entries.extract(object);
    if (!list) return;
    for (const Entry& entry : list.mapped()) {
        lua::releaseHandler(entry.handler);
    }
}

void ScriptHandlerMgr::removeAllHandlers() {
    // Each call removes the first node, so the beginning is fetched anew instead of advancing an
    // iterator.
    while (!_entries.empty()) {
        removeObjectAllHandlers(_entries.begin()->first);
    }
}

}  // namespace engine
