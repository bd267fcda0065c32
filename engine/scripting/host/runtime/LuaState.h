#pragma once

#include <exception>
#include <functional>
#include <lua.hpp>
#include <memory>

/// The one Lua state of the process, and the protected calls into it. Everything here belongs to the engine thread.
namespace engine::lua {

/// Opens the state with the standard libraries, the handler table and the object-reference layer. Its `os.exit` stops
/// the engine's threads first, and its `tostring` writes numbers without the C library's formatting where it can.
lua_State* openState();
/// Cuts every object loose, runs the collectors and gives back the references that scripts still held.
void closeState();

namespace detail {
extern lua_State* openedState;
}

/// Null while no state is open. Callbacks always run here: the coroutine that installed one may be dead by then.
/// Every call from a script asks, so it is inline.
inline lua_State* mainState() {
    return detail::openedState;
}

/// Keeps something that the state's C functions point to until the state is gone.
void keepWithState(std::shared_ptr<void> resource);

/// Calls the function that lies below its arguments on the stack. On success its results replace them. On failure they
/// are dropped, and the error goes to the script's "__G__TRACKBACK__" or, without one, to the log with its traceback.
bool protectedCall(lua_State* L, int argumentCount, int resultCount);

/// The same for one result, which it pops and answers: a number truncated, a boolean as 1 or 0, all else and a
/// failure as 0.
int protectedCallForInt(lua_State* L, int argumentCount);

/// Finds `count` results on a stack of their own, at the indices 1 to `count`. It may raise Lua errors.
using ResultReader = std::function<void(lua_State*, int count)>;

/// The same, handing the results to a reader and dropping them afterwards.
bool protectedCallAndRead(lua_State* L, int argumentCount, int resultCount, const ResultReader& reader);

/// How many protected calls are under way.
int callDepth();

/// Logs the error value on top of the stack and pops it.
void reportError(lua_State* L);

/// An index that stays right when more is pushed.
inline int absoluteIndex(lua_State* L, int index) {
    return index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(L) + index + 1;
}

/// Pushes a field without running metamethods, which scripts can make raise.
void pushRawField(lua_State* L, int tableIndex, const char* key);
/// Pops the top value into a field without running metamethods.
void setRawField(lua_State* L, int tableIndex, const char* key);
/// Pushes the table in a field, putting a new one there when the field holds anything else.
void pushSubtable(lua_State* L, int tableIndex, const char* key);

/// Makes room for a few values, and drops whatever has been pushed when the scope ends.
class StackScope {
public:
    explicit StackScope(lua_State* L) : _state(L), _top(lua_gettop(L)) { lua_checkstack(L, LUA_MINSTACK); }
    StackScope(const StackScope&) = delete;
    StackScope& operator=(const StackScope&) = delete;
    ~StackScope();

private:
    lua_State* _state;
    int _top;
    int _exceptionsInFlight = std::uncaught_exceptions();
};

}  // namespace engine::lua
