#pragma once

#include <memory>
#include <optional>

#include "engine/scripting/binding/Convert.h"
#include "engine/scripting/host/runtime/HandlerTable.h"

namespace engine::lua {

/// Calls the function that a handler id holds, for ids that something else owns. The call is protected and runs on the
/// main state; it leaves the stack of a running binding as it was. Answers the result as `protectedCallForInt` does,
/// and 0 when the id holds no function.
template <class... Args>
int callHandler(int handler, const Args&... args) {
    lua_State* L = beginHandlerCall(handler, sizeof...(args));
    if (!L) return 0;
    (push(L, args), ...);
    return protectedCallForInt(L, sizeof...(args));
}

/// Keeps a Lua value alive for as long as any copy of it exists. Copies may travel through other threads and die there.
class LuaReference {
public:
    LuaReference() = default;
    /// Empty for nil.
    LuaReference(lua_State* L, int index);

    explicit operator bool() const { return _kept != nullptr; }
    /// Its id in the handler table, which stays this object's; 0 when empty.
    int id() const { return _kept ? _kept->id : 0; }
    /// Pushes the value, or nil.
    void push(lua_State* L) const { toluafix_get_function_by_refid(L, id()); }

private:
    struct Kept {
        int id;
        ~Kept() { releaseHandler(id); }
    };

    std::shared_ptr<const Kept> _kept;
};

/// Keeps a Lua function and calls it with C++ values. It is a callback as it stands:
///
///     .method("onTap", [](Button& button, LuaHandler handler) { button.setCallback(handler); })
///
/// Replacing or destroying the callback lets the function go. A call may destroy the handler itself, and anything else
/// that scripts reach: hold what you use afterwards. An empty handler calls nothing.
class LuaHandler : public LuaReference {
public:
    LuaHandler() = default;
    /// Empty when the value is no function.
    LuaHandler(lua_State* L, int index);

    /// As `callHandler`: true is 1, a number is truncated, and all else, an error too, is 0.
    template <class... Args>
    int operator()(const Args&... args) const {
        return callHandler(id(), args...);
    }

    /// The first result; nothing when the call fails or the result is nil or does not fit.
    template <class Result, class... Args>
    std::optional<Result> call(const Args&... args) const {
        std::optional<Result> result;
        const auto reader = [&](lua_State* L, int) {
            if (Result value{}; !lua_isnil(L, 1) && read(L, 1, value)) result = std::move(value);
        };
        callAndRead(1, reader, args...);
        return result;
    }

    /// Hands several results to a reader, and answers whether the call succeeded.
    template <class... Args>
    bool callAndRead(int resultCount, const ResultReader& reader, const Args&... args) const {
        lua_State* L = beginHandlerCall(id(), sizeof...(args));
        if (!L) return false;
        (lua::push(L, args), ...);
        return protectedCallAndRead(L, sizeof...(args), resultCount, reader);
    }
};

/// A handler parameter that only a function fits.
struct RequiredHandler : LuaHandler {
    using LuaHandler::LuaHandler;
};

/// Any value fits; for a `LuaHandler`, one that is no function makes an empty one.
template <std::derived_from<LuaReference> T>
struct Convert<T> {
    static constexpr const char* kName = "[not function]";

    static bool read(lua_State* L, int index, T& value) {
        value = T(L, index);
        return std::is_same_v<T, RequiredHandler> ? static_cast<bool>(value) : !lua_isnone(L, index);
    }
    static void push(lua_State* L, const T& value) { value.push(L); }
};

}  // namespace engine::lua
