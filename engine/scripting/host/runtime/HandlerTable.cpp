/*
 * Keeps Lua values in one registry table under rising integer ids, so that native code can hold a
 * callback as a plain int. On the engine thread a release clears the slot at once; on another it
 * only queues the id under a lock, and the next `keepValue` or `handlerCount` clears it.
 * `toluafix_open` has to run first, as it sets both the table's reference and the thread that
 * counts as the engine's.
 */
#include "engine/scripting/host/runtime/HandlerTable.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/scripting/host/runtime/LuaState.h"

namespace engine {
namespace {

int table = LUA_NOREF;
// Not reset when a state is opened again, so an id left from a closed state names nothing in the
// next one.
int lastHandler = 0;
std::atomic<std::thread::id> engineThread;

/// Ids whose last owner died on another thread, as a callback does that a worker has carried.
class Orphans {
public:
    void add(int handler) {
        const std::lock_guard lock(_mutex);
        _handlers.push_back(handler);
    }

    void removeFrom(lua_State* L) {
        const std::lock_guard lock(_mutex);
        for (int handler : _handlers) {
            toluafix_remove_function_by_refid(L, handler);
        }
        _handlers.clear();
    }

private:
    std::mutex _mutex;
    std::vector<int> _handlers;
};

Orphans& orphans() {
    static auto* const instance = new Orphans;  // Workers may outlast static destructors.
    return *instance;
}

}  // namespace

void toluafix_open(lua_State* L) {
    engineThread = std::this_thread::get_id();
    lua::pushSubtable(L, LUA_REGISTRYINDEX, "toluafix_refid_function_mapping");
    table = luaL_ref(L, LUA_REGISTRYINDEX);
}

int toluafix_ref_function(lua_State* L, int index) {
    return lua_isfunction(L, index) ? lua::keepValue(L, index) : 0;
}

void toluafix_get_function_by_refid(lua_State* L, int handler) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, table);
    lua_rawgeti(L, -1, handler);
    lua_remove(L, -2);
}

void toluafix_remove_function_by_refid(lua_State* L, int handler) {
    if (handler <= 0 || !lua_checkstack(L, 2)) return;
    lua_rawgeti(L, LUA_REGISTRYINDEX, table);
    lua_pushnil(L);
    lua_rawseti(L, -2, handler);
    lua_pop(L, 1);
}

int lua::keepValue(lua_State* L, int index) {
    if (lua_isnoneornil(L, index) || !lua_checkstack(L, 2)) return 0;
    // Has to precede the pushes below: once the table is on the stack, -1 would mean the table
    // instead of the value.
    index = absoluteIndex(L, index);
    orphans().removeFrom(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, table);
    lua_pushvalue(L, index);
    lua_rawseti(L, -2, ++lastHandler);
    lua_pop(L, 1);
    return lastHandler;
}

void lua::releaseHandler(int handler) {
    if (handler <= 0) return;
    if (std::this_thread::get_id() != engineThread) {
        orphans().add(handler);
    } else if (lua_State* L = mainState()) {
        toluafix_remove_function_by_refid(L, handler);
    }
}

lua_State* lua::beginHandlerCall(int handler, int argumentCount) {
    lua_State* L = mainState();
    if (!L || handler <= 0 || !lua_checkstack(L, argumentCount + LUA_MINSTACK)) return nullptr;
    toluafix_get_function_by_refid(L, handler);
    // `keepValue` takes values of any type, so a live id may still hold something that cannot be
    // called here.
    if (lua_isfunction(L, -1)) return L;
    lua_pop(L, 1);
    return nullptr;
}

std::size_t lua::handlerCount() {
    lua_State* L = mainState();
    if (!L) return 0;
    const StackScope scope(L);
    orphans().removeFrom(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, table);
    std::size_t count = 0;
    // Each round pops the value but leaves the key, from which `lua_next` goes on.
    for (lua_pushnil(L); lua_next(L, -2); lua_pop(L, 1)) {
        ++count;
    }
    return count;
}

}  // namespace engine
