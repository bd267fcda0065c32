#include "engine/scripting/host/runtime/LuaState.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/foundation/Log.h"
#include "engine/foundation/NumberCast.h"
#include "engine/main-loop/Director.h"
#include "engine/scripting/host/loading/CheckedLoading.h"
#include "engine/scripting/host/runtime/Classes.h"
#include "engine/scripting/host/runtime/HandlerTable.h"
#include "engine/scripting/host/runtime/LinePool.h"
#include "engine/scripting/host/runtime/NumberText.h"
#include "engine/scripting/host/runtime/ObjectBox.h"

namespace engine::lua {

lua_State* detail::openedState = nullptr;

namespace {

int depth = 0;
/// How many integers' texts `tostring` keeps, one for each value modulo this, in the table that is its upvalue.
constexpr int kKeptTexts = 1024;
/// Which number, by its bits, has its text in each slot of that table. No integer has the bits of a NaN.
constexpr std::uint64_t kNoKeptNumber = 0x7ff8'0000'0000'0000;
std::array<std::uint64_t, kKeptTexts> keptNumbers;
int defaultMessageHandler = LUA_NOREF;
int readerTrampoline = LUA_NOREF;

/// The blocks of the open state that are the size of an object's userdata, where the interpreter's header and the
/// fields of the box that a method call reads fit in one line.
std::optional<LinePool> objectBlocks;

std::vector<std::shared_ptr<void>>& resources() {
    static auto* const kept = new std::vector<std::shared_ptr<void>>;  // The state may outlast static destructors.
    return *kept;
}

const char* errorText(lua_State* L, int index) {
    return lua_isstring(L, index) ? lua_tostring(L, index) : "(the error is not a text)";
}

/// Its upvalue is the library's own `debug.traceback`, whatever scripts have done to the global.
int appendTraceback(lua_State* L) {
    const char* message = errorText(L, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushstring(L, message);
    lua_pushinteger(L, 2);
    lua_call(L, 2, 1);
    return 1;
}

int runReader(lua_State* L) {
    const auto& reader = *static_cast<const ResultReader*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    reader(L, lua_gettop(L));
    return 0;
}

/// The size of the block that holds an object's userdata, the interpreter's header and the box, as a state of the
/// library asks for it.
std::size_t objectBlockSize() {
    static const std::size_t size = [] {
        std::size_t last = 0;
        const lua_Alloc recordSize = [](void* asked, void* block, std::size_t, std::size_t size) -> void* {
            if (size == 0) {
                std::free(block);
                return nullptr;
            }
            *static_cast<std::size_t*>(asked) = size;
            return std::realloc(block, size);
        };
        lua_State* probe = lua_newstate(recordSize, &last);
        if (!probe) return std::size_t{0};
        lua_newuserdata(probe, sizeof(ObjectBox));
        const std::size_t asked = last;
        lua_close(probe);
        return asked;
    }();
    return size;
}

/// Every block of the state. Those of an object's size come from `objectBlocks`, each starting a line, so that a
/// method call finds the interpreter's header and the box behind it in one line rather than two in most objects.
/// Every block of that size is the pool's, whatever it holds, since Lua names a block only by its size.
void* allocate(void* objectPool, void* block, std::size_t oldSize, std::size_t size) {
    auto* pool = static_cast<LinePool*>(objectPool);
    const std::size_t pooledSize = pool ? objectBlockSize() : 0;
    const bool fromPool = pool && block && oldSize == pooledSize;
    const bool toPool = pool && size == pooledSize;
    if (!fromPool && !toPool) {
        if (size > 0) return std::realloc(block, size);
        std::free(block);
        return nullptr;
    }
    if (fromPool && toPool) return block;
    void* moved = toPool ? pool->allocate() : size > 0 ? std::malloc(size) : nullptr;
    if (size > 0 && !moved) return nullptr;  // The old block stays as it was.
    if (moved && block) std::memcpy(moved, block, std::min(oldSize, size));
    if (fromPool) {
        pool->release(block);
    } else {
        std::free(block);
    }
    return moved;
}

int reportPanic(lua_State* L) {
    std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n", errorText(L, -1));
    return 0;
}

/// Answers whether the handler is the script's own.
bool pushMessageHandler(lua_State* L) {
    pushRawField(L, LUA_GLOBALSINDEX, "__G__TRACKBACK__");
    if (lua_isfunction(L, -1)) return true;
    lua_pop(L, 1);
    lua_rawgeti(L, LUA_REGISTRYINDEX, defaultMessageHandler);
    return false;
}

/// `os.exit`, which first stops the engine's threads: they must not run on while the static objects that they use
/// are destroyed.
int exitProcess(lua_State* L) {
    const int status = static_cast<int>(luaL_optinteger(L, 1, EXIT_SUCCESS));
    if (Director* director = Director::getExistingInstance()) director->stopThreads();
    std::exit(status);
}

/// Whether a value of the type at index 1 may have a metatable. Numbers share one, which scripts seldom give them, and
/// asking for it costs less than looking for __tostring.
bool mayHaveMetatable(lua_State* L, int type) {
    if (type != LUA_TNUMBER) return true;
    if (!lua_getmetatable(L, 1)) return false;
    lua_pop(L, 1);
    return true;
}

/// Pushes a number's text. An integer's is the string that `tostring` gave it when its slot last held it, so that a
/// counter shown again, as labels show theirs in every frame, costs no new string.
void pushKeptNumberText(lua_State* L, lua_Number number) {
    constexpr lua_Number kLargest = 0x1p62;  // Beyond it, no text is kept, and the cast would not be defined.
    const bool isInteger =
        number > -kLargest && number < kLargest && static_cast<lua_Number>(static_cast<std::int64_t>(number)) == number;
    // The upvalue is the table of kept texts unless the debug library has put something else there.
    if (!isInteger || lua_type(L, lua_upvalueindex(1)) != LUA_TTABLE) return pushNumberText(L, number);
    const auto slot = static_cast<int>(static_cast<std::int64_t>(number) & (kKeptTexts - 1));
    const auto bits = std::bit_cast<std::uint64_t>(number);
    if (keptNumbers[slot] == bits) return lua_rawgeti(L, lua_upvalueindex(1), slot + 1);
    pushNumberText(L, number);
    lua_pushvalue(L, -1);
    lua_rawseti(L, lua_upvalueindex(1), slot + 1);
    keptNumbers[slot] = bits;
}

/// The standard `tostring`, step for step, but writing a number without the C library's general formatting where
/// it can, and giving an integer the string that it was given before: score and counter labels call it for every
/// label in every frame.
int toString(lua_State* L) {
    const int type = lua_type(L, 1);
    if (type == LUA_TNONE) luaL_checkany(L, 1);
    if (mayHaveMetatable(L, type) && luaL_callmeta(L, 1, "__tostring")) return 1;
    switch (type) {
        case LUA_TNUMBER: pushKeptNumberText(L, lua_tonumber(L, 1)); break;
        case LUA_TSTRING: lua_pushvalue(L, 1); break;
        case LUA_TBOOLEAN: lua_pushstring(L, lua_toboolean(L, 1) ? "true" : "false"); break;
        case LUA_TNIL: lua_pushliteral(L, "nil"); break;
        default: lua_pushfstring(L, "%s: %p", luaL_typename(L, 1), lua_topointer(L, 1)); break;
    }
    return 1;
}

void replaceStandardFunctions(lua_State* L) {
    lua_getglobal(L, "os");
    lua_pushcfunction(L, exitProcess);
    lua_setfield(L, -2, "exit");
    lua_pop(L, 1);
    keptNumbers.fill(kNoKeptNumber);
    lua_createtable(L, kKeptTexts, 0);
    lua_pushcclosure(L, toString, 1);
    lua_setglobal(L, "tostring");
    replaceLoadingFunctions(L);
}

void keepCallHelpers(lua_State* L) {
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    lua_pushcclosure(L, appendTraceback, 1);
    defaultMessageHandler = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
    lua_pushcfunction(L, runReader);
    readerTrampoline = luaL_ref(L, LUA_REGISTRYINDEX);
}

}  // namespace

lua_State* openState() {
    if (detail::openedState) throw std::logic_error("A process has one Lua state at a time");
    const std::size_t header = objectBlockSize() - sizeof(ObjectBox);
    if (objectBlockSize() > sizeof(ObjectBox) &&
        header + offsetof(ObjectBox, mark) + sizeof(ObjectBox::mark) <= LinePool::kLine) {
        objectBlocks.emplace(objectBlockSize());
    }
    lua_State* L = lua_newstate(allocate, objectBlocks ? &*objectBlocks : nullptr);
    if (!L) {
        objectBlocks.reset();
        throw std::bad_alloc();
    }
    lua_atpanic(L, reportPanic);
    detail::openedState = L;
    luaL_openlibs(L);
    replaceStandardFunctions(L);
    keepCallHelpers(L);
    toluafix_open(L);
    openObjectTables(L);
    openClasses(L);
    return L;
}

void closeState() {
    lua_State* L = std::exchange(detail::openedState, nullptr);
    if (!L) return;
    const std::vector<RefPtr<Ref>> heldByScripts = cutAllLoose(L);
    lua_close(L);
    objectBlocks.reset();
    forgetClasses();
    resources().clear();
}

void keepWithState(std::shared_ptr<void> resource) {
    resources().push_back(std::move(resource));
}

bool protectedCall(lua_State* L, int argumentCount, int resultCount) {
    const int function = lua_gettop(L) - argumentCount;
    if (function < 1 || !lua_isfunction(L, function) || !lua_checkstack(L, resultCount + 3)) {
        lua_settop(L, std::max(function - 1, 0));
        return false;
    }
    const bool scriptReports = pushMessageHandler(L);
    lua_insert(L, function);
    ++depth;
    const int status = lua_pcall(L, argumentCount, resultCount, function);
    --depth;
    lua_remove(L, function);
    if (status == 0) return true;

    // A message handler sees run-time errors only, not its own failure or a lack of memory.
    if (scriptReports && status == LUA_ERRRUN) {
        lua_pop(L, 1);
    } else {
        reportError(L);
    }
    return false;
}

int protectedCallForInt(lua_State* L, int argumentCount) {
    if (!protectedCall(L, argumentCount, 1)) return 0;
    const int result = lua_isboolean(L, -1) ? lua_toboolean(L, -1) : wrappingCast<int>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return result;
}

bool protectedCallAndRead(lua_State* L, int argumentCount, int resultCount, const ResultReader& reader) {
    resultCount = std::max(resultCount, 0);
    if (!protectedCall(L, argumentCount, resultCount)) return false;
    if (resultCount == 0 || !reader) {
        lua_pop(L, resultCount);
        return true;
    }
    // Reading a table runs its metamethods, so the reader is protected too.
    lua_rawgeti(L, LUA_REGISTRYINDEX, readerTrampoline);
    lua_insert(L, -resultCount - 1);
    lua_pushlightuserdata(L, const_cast<ResultReader*>(&reader));
    return protectedCall(L, resultCount + 1, 0);
}

int callDepth() {
    return depth;
}

void reportError(lua_State* L) {
    log("[LUA ERROR] %s", errorText(L, -1));
    lua_pop(L, 1);
}

void pushRawField(lua_State* L, int tableIndex, const char* key) {
    tableIndex = absoluteIndex(L, tableIndex);
    lua_pushstring(L, key);
    lua_rawget(L, tableIndex);
}

void setRawField(lua_State* L, int tableIndex, const char* key) {
    tableIndex = absoluteIndex(L, tableIndex);
    lua_pushstring(L, key);
    lua_insert(L, -2);
    lua_rawset(L, tableIndex);
}

void pushSubtable(lua_State* L, int tableIndex, const char* key) {
    tableIndex = absoluteIndex(L, tableIndex);
    pushRawField(L, tableIndex, key);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    setRawField(L, tableIndex, key);
}

StackScope::~StackScope() {
    // While a Lua error unwinds, its message lies on top and must stay there.
    if (std::uncaught_exceptions() == _exceptionsInFlight) lua_settop(_state, _top);
}

}  // namespace engine::lua
