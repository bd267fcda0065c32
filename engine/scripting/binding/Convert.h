#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <lua.hpp>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/foundation/Map.h"
#include "engine/foundation/NumberCast.h"
#include "engine/foundation/RefPtr.h"
#include "engine/foundation/Vector.h"
#include "engine/scripting/host/runtime/LuaState.h"
#include "engine/scripting/host/runtime/Objects.h"

namespace engine::lua {

/// How a C++ type travels to and from Lua. A module teaches the layer a type of its own by specialising this in a
/// header that all its users include; either direction may be left out.
///
///     template <>
///     struct Convert<Margin> {
///         static constexpr const char* kName = "table";  // Optional: what a type error says was expected.
///         static bool read(lua_State* L, int index, Margin& margin) {
///             const Table table(L, index);
///             if (table) margin = {table.get<float>("left"), table.get<float>("top"), ...};
///             return table.exists();
///         }
///         static void push(lua_State* L, const Margin& margin) { Table::create(L).set("left", margin.left)...; }
///     };
///
/// `read` answers whether the value fits, and leaves the stack as it was; a missing argument never fits. `push` pushes
/// exactly one value.
template <class T>
struct Convert;

template <class T>
bool read(lua_State* L, int index, T& value) {
    return Convert<T>::read(L, index, value);
}

template <class T>
void push(lua_State* L, const T& value) {
    Convert<std::decay_t<const T>>::push(L, value);
}

// Scalars

/// A number or a numeric string.
inline bool readNumber(lua_State* L, int index, double& number) {
    number = lua_tonumber(L, index);
    return number != 0 || lua_isnumber(L, index);
}

/// Integers and enumerations are cut toward zero and keep their low bits: 300 as a byte is 44, and both -1 and
/// 0xFFFFFFFF set every bit of a mask.
template <class T>
requires std::is_arithmetic_v<T> || std::is_enum_v<T>
struct Convert<T> {
    static constexpr const char* kName = "number";

    static bool read(lua_State* L, int index, T& value) {
        double number;
        if (!readNumber(L, index, number)) return false;
        if constexpr (std::is_floating_point_v<T>) {
            value = static_cast<T>(number);
        } else if constexpr (std::is_enum_v<T>) {
            value = static_cast<T>(wrappingCast<std::underlying_type_t<T>>(number));
        } else {
            value = wrappingCast<T>(number);
        }
        return true;
    }

    static void push(lua_State* L, T value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
};

/// Nil is false; a number is not a boolean.
template <>
struct Convert<bool> {
    static constexpr const char* kName = "boolean";
    static bool read(lua_State* L, int index, bool& value);
    static void push(lua_State* L, bool value) { lua_pushboolean(L, value); }
};

/// Reads a string with all its bytes, a number as its text and nil as "". Pushes up to the first zero byte only.
template <>
struct Convert<std::string> {
    static constexpr const char* kName = "string";
    static bool read(lua_State* L, int index, std::string& text);
    static void push(lua_State* L, const std::string& text) { lua_pushstring(L, text.c_str()); }
};

/// Pushes every byte: the form for binary data.
template <>
struct Convert<std::string_view> {
    static void push(lua_State* L, std::string_view bytes);
};

/// Null is nil.
template <>
struct Convert<const char*> {
    static void push(lua_State* L, const char* text) { lua_pushstring(L, text); }
};

template <>
struct Convert<std::nullptr_t> {
    static void push(lua_State* L, std::nullptr_t) { lua_pushnil(L); }
};

/// What a type error calls the expected type of an optional value: that of the value.
template <class T>
struct NameOfValue {};

template <class T>
requires requires {
    Convert<T>::kName;
}
struct NameOfValue<T> {
    static constexpr const char* kName = Convert<T>::kName;
};

/// Nil is the empty one.
template <class T>
struct Convert<std::optional<T>> : NameOfValue<T> {
    static bool read(lua_State* L, int index, std::optional<T>& value) {
        value.reset();
        return lua_isnil(L, index) || lua::read(L, index, value.emplace());
    }
    static void push(lua_State* L, const std::optional<T>& value) { value ? lua::push(L, *value) : lua_pushnil(L); }
};

// Placeholders

/// A parameter that is counted and never read.
struct Ignored {};

template <>
struct Convert<Ignored> {
    static bool read(lua_State* L, int index, Ignored&) { return !lua_isnone(L, index); }
};

/// A parameter that no Lua value fits.
struct Unconvertible {};

template <>
struct Convert<Unconvertible> {
    static bool read(lua_State*, int, Unconvertible&) { return false; }
};

/// A callback parameter is counted and arrives empty. To really take a function, declare a `LuaHandler`.
template <class Signature>
struct Convert<std::function<Signature>> {
    static bool read(lua_State* L, int index, std::function<Signature>&) { return !lua_isnone(L, index); }
};

/// An argument or result that pushes its one value by itself: `handler(Pushed{[&](lua_State* L) { ... }})`.
template <class Pusher>
struct Pushed {
    Pusher pusher;
};

template <class Pusher>
Pushed(Pusher) -> Pushed<Pusher>;

template <class Pusher>
struct Convert<Pushed<Pusher>> {
    static void push(lua_State* L, const Pushed<Pusher>& value) { value.pusher(L); }
};

// Objects

/// Nil is null here; declarations and `Arguments` refuse it unless told otherwise. A dead object never fits.
template <class T>
requires std::is_class_v<T>
struct Convert<T*> {
    using Class = std::remove_const_t<T>;

    static bool read(lua_State* L, int index, T*& object) {
        object = toObject<Class>(L, index);
        return object || lua_isnil(L, index);
    }
    static void push(lua_State* L, T* object) { pushObject(L, const_cast<Class*>(object)); }
};

template <class T>
struct Convert<RefPtr<T>> {
    static void push(lua_State* L, const RefPtr<T>& object) { pushObject(L, object.get()); }
};

/// A result that comes with a reference which the script must release.
template <class T>
struct ScriptOwned {
    RefPtr<T> object;
};

template <class T>
struct Convert<ScriptOwned<T>> {
    static void push(lua_State* L, const ScriptOwned<T>& result) {
        pushObject(L, result.object.get());
        if (lua_isnil(L, -1)) return;
        result.object->retain();
        grantReference(L, -1);
    }
};

/// A plain object in which its userdata has a share. Only one that was pushed this way reads as one.
template <class T>
struct Convert<std::shared_ptr<T>> {
    static bool read(lua_State* L, int index, std::shared_ptr<T>& shared) {
        T* object = toObject<T>(L, index);
        const std::shared_ptr<void> owner = object ? ownerOf(L, index) : nullptr;
        shared = owner ? std::shared_ptr<T>(owner, object) : nullptr;
        return owner || lua_isnil(L, index);
    }
    static void push(lua_State* L, const std::shared_ptr<T>& object) { pushObject(L, object.get(), object); }
};

// Tables

/// A table on the stack. It is read as scripts would, metamethods included, and written raw.
class Table {
public:
    /// When the value there is no table, every field is missing.
    Table(lua_State* L, int index) : _state(L), _index(lua_istable(L, index) ? absoluteIndex(L, index) : 0) {}
    /// Pushes a new table, which stays on the stack.
    static Table create(lua_State* L, std::size_t arraySize = 0, int fieldCount = 0);

    bool exists() const { return _index != 0; }
    explicit operator bool() const { return exists(); }
    int length() const { return exists() ? static_cast<int>(lua_objlen(_state, _index)) : 0; }

    /// False when the field is missing or does not fit. A key is a text, or an index from 1.
    template <class Key, class T>
    bool read(Key key, T& value) const {
        pushField(key);
        const bool fits = !lua_isnil(_state, -1) && lua::read(_state, -1, value);
        lua_pop(_state, 1);
        return fits;
    }

    template <class T, class Key>
    T get(Key key, T fallback = {}) const {
        T value{};
        return read(key, value) ? value : fallback;
    }

    /// The entries 1 to `count`, with 0 for each that is missing or does not fit.
    template <class Number>
    std::vector<Number> padded(std::size_t count) const {
        std::vector<Number> numbers(count);
        for (std::size_t i = 0; i < count; ++i) {
            numbers[i] = get<Number>(static_cast<int>(i + 1));
        }
        return numbers;
    }

    /// The entries 1 to `count`, or nothing when one of them is missing or does not fit.
    template <class T>
    std::optional<std::vector<T>> first(std::size_t count) const {
        if (count > static_cast<std::size_t>(length())) return std::nullopt;
        std::vector<T> entries;
        while (entries.size() < count) {
            const int index = static_cast<int>(entries.size() + 1);
            if (!read(index, entries.emplace_back())) return std::nullopt;
        }
        return entries;
    }

    template <class T>
    const Table& set(const char* key, const T& value) const {
        lua_pushstring(_state, key);
        push(_state, value);
        lua_rawset(_state, _index);
        return *this;
    }

    template <class T>
    const Table& set(int index, const T& value) const {
        push(_state, value);
        lua_rawseti(_state, _index, index);
        return *this;
    }

    void pushField(const char* key) const;
    void pushField(int index) const;

private:
    lua_State* _state;
    int _index;
};

/// An array without holes: null objects are left out.
template <class Range>
void pushArray(lua_State* L, const Range& elements) {
    Table::create(L, elements.size());
    int length = 0;
    for (const auto& element : elements) {
        push(L, element);
        lua_isnil(L, -1) ? lua_pop(L, 1) : lua_rawseti(L, -2, ++length);
    }
}

/// Entries that do not fit are skipped.
template <class T>
struct Convert<std::vector<T>> {
    static constexpr const char* kName = "table";

    static bool read(lua_State* L, int index, std::vector<T>& elements) {
        const Table table(L, index);
        for (int i = 1, length = table.length(); i <= length; ++i) {
            if (T element{}; table.read(i, element)) elements.push_back(std::move(element));
        }
        return table.exists();
    }
    static void push(lua_State* L, const std::vector<T>& elements) { pushArray(L, elements); }
};

template <class T, std::size_t Extent>
struct Convert<std::span<T, Extent>> {
    static void push(lua_State* L, std::span<T, Extent> elements) { pushArray(L, elements); }
};

/// Pushes an object only when its very class is registered, and answers whether it did.
bool pushIfRegistered(lua_State* L, Ref* object);

/// Reading skips entries that are not living objects of the class. Pushing leaves out objects whose very class is not
/// registered; a `std::vector` of pointers shows those under the declared class instead.
template <class T>
struct Convert<Vector<T*>> {
    static constexpr const char* kName = "table";

    static bool read(lua_State* L, int index, Vector<T*>& objects) {
        const Table table(L, index);
        for (int i = 1, length = table.length(); i <= length; ++i) {
            objects.pushBack(table.get<T*>(i));
        }
        return table.exists();
    }
    static void push(lua_State* L, const Vector<T*>& objects) {
        Table::create(L, objects.size());
        int length = 0;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            if (pushIfRegistered(L, objects[i])) lua_rawseti(L, -2, ++length);
        }
    }
};

/// Leaves out the same objects as a `Vector`.
template <class T>
struct Convert<Map<std::string, T*>> {
    static void push(lua_State* L, const Map<std::string, T*>& objects) {
        Table::create(L);
        for (const auto& [key, object] : objects) {
            if (pushIfRegistered(L, object)) setRawField(L, -2, key.c_str());
        }
    }
};

}  // namespace engine::lua
