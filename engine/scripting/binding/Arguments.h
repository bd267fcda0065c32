#pragma once

#include <optional>

#include "engine/scripting/binding/Convert.h"
#include "engine/scripting/host/runtime/ObjectBox.h"

namespace engine::lua {

class Declaration;

// The texts of a wrong argument count. They differ only in their endings, which scripts may match. Any other text
// serves too: it takes an optional "%s" for the function's name, then the count and the expected count.
inline constexpr const char* kMethodCountText = "%s has wrong number of arguments: %d, was expecting %d \n";
inline constexpr const char* kStaticCountText = "%s has wrong number of arguments: %d, was expecting %d\n ";
inline constexpr const char* kOverloadedStaticCountText = "%s has wrong number of arguments: %d, was expecting %d";
inline constexpr const char* kPlainCountText = "%s has wrong number of arguments: %d, was expecting %d\n";

/// How many values a hand-written function has left on the stack for its caller. `{}` is none.
struct Results {
    int count = 0;
};

/// What a type error calls the expected type.
template <class T>
const char* expectedTypeName() {
    if constexpr (std::is_pointer_v<T>) {
        const ClassInfo& type = classInfo<std::remove_const_t<std::remove_pointer_t<T>>>;
        return type.isRegistered() ? type.name : "object";
    } else if constexpr (requires { Convert<T>::kName; }) {
        return Convert<T>::kName;
    } else {
        return "value";
    }
}

/// One call from a script, as a hand-written function reads it. Positions count from 1 and leave out self (or the class
/// table). Self and every Ref among the arguments stay alive until the function returns, and engine calls leave the
/// arguments in place. The `fail` functions raise a Lua error, which unwinds as an exception.
class Arguments {
public:
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;

    /// The calling state, which may be a coroutine: never keep it.
    lua_State* state() const { return _state; }
    /// -1 for a class function that was called with a dot and nothing else.
    int count() const { return _count; }
    /// The stack index of a position; that of self for position 0.
    int index(int position) const { return position + _offset; }

    /// LUA_TNUMBER and so on; LUA_TNONE beyond the last argument.
    int type(int position) const { return position <= _count ? lua_type(_state, index(position)) : LUA_TNONE; }
    /// Nil or absent.
    bool isNil(int position) const { return type(position) <= LUA_TNIL; }
    /// Truth as scripts count it; false when absent.
    bool isTrue(int position) const { return !isNil(position) && lua_toboolean(_state, index(position)); }
    Table table(int position) const { return {_state, position <= _count ? index(position) : kNoIndex}; }

    /// Whether the argument is there and fits. Nil does not fit an object.
    template <class T>
    bool read(int position, T& value) const {
        if (position > _count || !Convert<T>::read(_state, index(position), value)) return false;
        if constexpr (std::is_pointer_v<T>) return value != nullptr;
        return true;
    }

    /// The argument, or nothing when it does not fit.
    template <class T>
    std::optional<T> find(int position) const {
        T value{};
        return read(position, value) ? std::optional<T>(std::move(value)) : std::nullopt;
    }

    /// The argument; one that does not fit raises the declaration's "invalid arguments" error.
    template <class T>
    T get(int position) const {
        T value{};
        if (!read(position, value)) failArgument(position, expectedTypeName<T>());
        return value;
    }

    /// The same with a fallback for nil and for an absent argument: `getOr<Node*>(2, nullptr)`.
    template <class T>
    T getOr(int position, T fallback) const {
        return isNil(position) ? fallback : get<T>(position);
    }

    /// The objects among the arguments, in order. Values that are no userdata are skipped; a dead object or one of
    /// another class raises `message`, or else the "invalid arguments" error.
    template <class T>
    Vector<T*> objects(const char* message = nullptr) const {
        Vector<T*> found;
        for (int position = 1; position <= _count; ++position) {
            T* object = nullptr;
            if (!read(position, object) && type(position) == LUA_TUSERDATA) message ? fail(message) : failInvalid();
            found.pushBack(object);
        }
        return found;
    }

    /// Raises the count error unless the count is right. Its text is the declaration's `countText`, or else
    /// `kPlainCountText`.
    void expectCount(int expected, const char* text = nullptr) const {
        if (_count != expected) failCount(expected, text);
    }

    [[noreturn]] void failCount(int expected, const char* text = nullptr) const;
    /// "invalid arguments in function '<wrapper name>'".
    [[noreturn]] void failInvalid() const;
    /// The same, or under `typeErrors()` the report of the argument's type and the expected one.
    [[noreturn]] void failArgument(int position, const char* expectedType) const;
    /// The same for a value that the function itself pushed on top of the stack, such as an entry of a table argument:
    /// the report gives position -1 and that value's type.
    [[noreturn]] void failPushed(const char* expectedType) const;
    /// Any message, behind the script's position.
    [[noreturn]] void fail(const std::string& message) const;

    /// Pushes the results: `return args.results(x, y);`
    template <class... Values>
    Results results(const Values&... values) const {
        (push(_state, values), ...);
        return {sizeof...(values)};
    }

private:
    friend class Declaration;
    template <class Self, class Callable, class Result, class... Parameters>
    friend struct Invoker;

    /// A valid index that never holds a table.
    static constexpr int kNoIndex = lua_upvalueindex(1);

    Arguments(lua_State* L, const Declaration& declaration, int offset)
        : _state(L), _declaration(declaration), _offset(offset), _count(lua_gettop(L) - offset) {}

    /// Reads the parameters of a declared signature in turn, defaults included. The first that does not fit is the one
    /// that a type error names.
    template <class T>
    bool next(T& value) {
        if (Convert<T>::read(_state, index(++_position), value)) return true;
        if (_failedPosition == 0 || _position < _failedPosition) {
            _failedPosition = _position;
            _expectedType = expectedTypeName<T>();
        }
        return false;
    }

    /// The same for all parameters. A function of one form reads every argument before it answers a mismatch, since
    /// reading one can run a script that a caller expects to run; one of several stops at the first misfit.
    template <class... T>
    bool readAll(T&... values) {
        if (!_readsEvery) return (next(values) && ...);
        bool fits = true;
        ((fits = next(values) && fits), ...);
        return fits && _failedPosition == 0;
    }

    /// As `toAddress` gives it. Reading the arguments can run scripts, so this checks once more.
    void* self() const {
        if (!_selfBox->object) failSelf();
        return _self;
    }
    [[noreturn]] void failSelf() const;
    [[noreturn]] void failType(int stackIndex, const char* expectedType) const;

    lua_State* _state;
    const Declaration& _declaration;
    int _offset;
    int _count;
    int _position = 0;
    int _failedPosition = 0;
    bool _readsEvery = false;
    const char* _expectedType = nullptr;
    const ObjectBox* _selfBox = nullptr;
    void* _self = nullptr;
};

}  // namespace engine::lua
