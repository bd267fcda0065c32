/*
 * Copies Lua values into engine value trees and builds Lua tables from such trees. On the way in,
 * `TreeForm::read` makes a fresh `TreeReader`, whose overloads recurse through `popElement`; the
 * depth and element counters there are shared by the whole tree and end a walk that would not
 * finish. On the way out, `pushTree` picks the Lua form by the type of the value.
 */
#include <cstdlib>

#include "engine/scripting/binding/EngineTypes.h"

namespace engine::lua {
namespace {

constexpr int kSlotsForALevel = 8;

/// Reads one tree. It gives up on one that is too deep, as a table that holds itself is, or too large, as a few tables
/// that hold each other many times over become.
class TreeReader {
public:
    explicit TreeReader(lua_State* L) : _state(L) {}

    /// Leaves `value` as it is for what a tree cannot hold.
    bool read(int index, Value& value) {
        switch (lua_type(_state, index)) {
            case LUA_TBOOLEAN: value = lua_toboolean(_state, index) != 0; return true;
            case LUA_TNUMBER: value = lua_tonumber(_state, index); return true;
            case LUA_TSTRING: value = text(index); return true;
            // Only a table with something at 1 becomes a vector, so an empty table becomes a map,
            // and `{5, x = 6}` becomes a vector that loses `x`.
            case LUA_TTABLE: return isArray(index) ? readAs<ValueVector>(index, value) : readAs<ValueMap>(index, value);
            default: return true;
        }
    }

    bool read(int index, ValueVector& vector) {
        const Table table(_state, index);
        for (int i = 1, length = table.length(); i <= length; ++i) {
            table.pushField(i);
            Value element;
            if (!popElement(element)) return false;
            // What a tree cannot hold is dropped and later elements move up: `{1, print, 3}` gives
            // two elements, 1 and 3.
            if (!element.isNull()) vector.push_back(std::move(element));
        }
        return table.exists();
    }

    bool read(int index, ValueMap& map) {
        return readPairs(index, [&](std::string key, Value value) { map[std::move(key)] = std::move(value); });
    }

    bool read(int index, ValueMapIntKey& map) {
        return readPairs(index, [&](const std::string& key, Value value) {
            // Text that does not start with a number counts as 0, so the keys "a" and "b" both
            // land on 0 and the one visited later wins.
            map[static_cast<int>(std::strtol(key.c_str(), nullptr, 10))] = std::move(value);
        });
    }

private:
    static constexpr int kDeepest = 100;
    // Counts visits, not distinct tables. Nineteen tables, each holding the next one twice and the
    // last holding two numbers, already make 1,048,574.
    static constexpr int kMostElements = 1'000'000;

    std::string text(int index) const {
        std::string result;
        lua::read(_state, index, result);
        return result;
    }

    bool isArray(int index) const {
        Table(_state, index).pushField(1);
        const bool hasFirst = !lua_isnil(_state, -1);
        lua_pop(_state, 1);
        return hasFirst;
    }

    template <class Container>
    bool readAs(int index, Value& value) {
        // Filled apart from `value`, which therefore keeps its old content when the read fails
        // halfway.
        Container container;
        if (!read(index, container)) return false;
        value = std::move(container);
        return true;
    }

    template <class Store>
    bool readPairs(int index, Store store) {
        if (!lua_istable(_state, index) || !lua_checkstack(_state, kSlotsForALevel)) return false;
        // The walk pushes keys and values, which would shift what a relative index means.
        index = absoluteIndex(_state, index);
        for (lua_pushnil(_state); lua_next(_state, index);) {
            Value element;
            if (!lua_isstring(_state, -2)) {
                lua_pop(_state, 1);
            } else if (!popElement(element)) {
                // `popElement` has taken the value, so this removes the key that an abandoned walk
                // leaves behind.
                lua_pop(_state, 1);
                return false;
            }
            // The value is gone on both paths, so the key is on top, where the next `lua_next`
            // expects it.
            if (!element.isNull()) store(text(-1), std::move(element));
        }
        return true;
    }

    bool popElement(Value& element) {
        // The top is passed as an absolute index. Depth goes back down on failure too, while the
        // element count only grows.
        const bool fits = ++_depth <= kDeepest && ++_elements <= kMostElements && read(lua_gettop(_state), element);
        --_depth;
        lua_pop(_state, 1);
        return fits;
    }

    lua_State* _state;
    int _depth = 0;
    int _elements = 0;
};

void pushTree(lua_State* L, const ValueVector& vector) {
    pushArray(L, vector);
}

void pushTree(lua_State* L, const ValueMap& map) {
    const Table table = Table::create(L);
    for (const auto& [key, value] : map) {
        table.set(key.c_str(), value);
    }
}

void pushTree(lua_State* L, const ValueMapIntKey& map) {
    const Table table = Table::create(L);
    for (const auto& [key, value] : map) {
        // The keys become text, so a script finds the entry for 7 under "7", not under the number
        // 7.
        table.set(std::to_string(key).c_str(), value);
    }
}

void pushTree(lua_State* L, const Value& value) {
    // Each path leaves exactly one value, which callers count on; without stack room, nil stands
    // in for the whole subtree.
    if (!lua_checkstack(L, kSlotsForALevel)) return lua_pushnil(L);
    switch (value.getType()) {
        case Value::Type::INTEGER:
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE: return push(L, value.asDouble());
        case Value::Type::BOOLEAN: return push(L, value.asBool());
        case Value::Type::STRING: return push(L, value.asString());
        case Value::Type::VECTOR: return pushTree(L, value.asValueVector());
        case Value::Type::MAP: return pushTree(L, value.asValueMap());
        case Value::Type::INT_KEY_MAP: return pushTree(L, value.asIntKeyMap());
        case Value::Type::NONE:
        case Value::Type::BYTE: break;
    }
    lua_pushnil(L);
}

}  // namespace

template <class T>
bool TreeForm<T>::read(lua_State* L, int index, T& value) {
    return !lua_isnone(L, index) && TreeReader(L).read(index, value);
}

template <class T>
void TreeForm<T>::push(lua_State* L, const T& value) {
    pushTree(L, value);
}

// The member definitions are visible only here, so a further tree type needs its own line to link.
template struct TreeForm<Value>;
template struct TreeForm<ValueVector>;
template struct TreeForm<ValueMap>;
template struct TreeForm<ValueMapIntKey>;

}  // namespace engine::lua
