#include "game/values/LuaParams.h"

#include <lua.hpp>

namespace {

/// A table, a key and a value.
constexpr int kSlotsPerLevel = 3;

void push(lua_State* state, const Variant& node);

void pushArray(lua_State* state, const Variant::Array& elements) {
    luaL_checkstack(state, kSlotsPerLevel, "message");
    lua_createtable(state, static_cast<int>(elements.size()), 0);
    int index = 0;
    for (const Variant& element : elements) {
        push(state, element);
        lua_rawseti(state, -2, ++index);
    }
}

void pushMap(lua_State* state, const Variant::Map& entries) {
    luaL_checkstack(state, kSlotsPerLevel, "message");
    lua_createtable(state, 0, static_cast<int>(entries.size()));
    for (const auto& [key, value] : entries) {
        lua_pushlstring(state, key.data(), key.size());
        push(state, value);
        lua_rawset(state, -3);
    }
}

void push(lua_State* state, const Variant& node) {
    switch (node.type()) {
        case Variant::Type::Undefined:
        case Variant::Type::Null: return lua_pushnil(state);
        case Variant::Type::Bool: return lua_pushboolean(state, node.toBool());
        case Variant::Type::String: return lua_pushlstring(state, node.toString().data(), node.toString().size());
        case Variant::Type::Array: return pushArray(state, node.elements());
        case Variant::Type::Map: return pushMap(state, node.entries());
        default: return lua_pushnumber(state, node.toDouble());
    }
}

/// Reads the value on top of the stack and leaves it there. After a failure more may lie above it.
class TableReader {
public:
    explicit TableReader(lua_State* state) : _state(state) {}

    bool readMap(Variant& node, int depth) {
        if (!enter(depth)) return false;
        for (lua_pushnil(_state); lua_next(_state, -2); lua_pop(_state, 1)) {
            // Keys that look like numbers are dropped too; the server's protocol has none.
            if (lua_type(_state, -2) != LUA_TSTRING || lua_isnumber(_state, -2)) continue;
            if (!readValue(node.get(stringAt(-2)), depth + 1)) return false;
        }
        return true;
    }

private:
    bool readArray(Variant& node, int length, int depth) {
        if (!enter(depth)) return false;
        // A counter of 64 bits, since a sparse table can have any length.
        for (std::int64_t index = 1; index <= length; ++index) {
            lua_pushnumber(_state, static_cast<lua_Number>(index));
            lua_gettable(_state, -2);
            if (!readValue(node.append(), depth + 1)) return false;
            lua_pop(_state, 1);
        }
        return true;
    }

    bool readValue(Variant& node, int depth) {
        if (++_valuesRead > kMaxValues) return false;
        switch (lua_type(_state, -1)) {
            case LUA_TSTRING: node.setString(stringAt(-1)); break;
            case LUA_TNUMBER: node = lua_tonumber(_state, -1); break;
            case LUA_TBOOLEAN: node = lua_toboolean(_state, -1) != 0; break;
            case LUA_TTABLE: {
                const int length = static_cast<int>(lua_objlen(_state, -1));
                return length ? readArray(node, length, depth) : readMap(node, depth);
            }
        }
        return true;
    }

    bool enter(int depth) { return depth < kMaxMessageDepth && lua_checkstack(_state, kSlotsPerLevel); }

    std::string_view stringAt(int index) {
        size_t length = 0;
        const char* bytes = lua_tolstring(_state, index, &length);
        return {bytes, length};
    }

    /// A table that is named many times is copied as often, so a few small tables can stand for a huge tree.
    static constexpr int kMaxValues = 1 << 22;

    lua_State* _state;
    int _valuesRead = 0;
};

}  // namespace

void pushParamsToLua(lua_State* state, const Params& params) {
    pushMap(state, params.node().entries());
}

std::optional<Params> readParamsFromLua(lua_State* state, int index) {
    Params params;
    if (!lua_istable(state, index)) return params;

    const int top = lua_gettop(state);
    lua_pushvalue(state, index);
    const bool complete = TableReader(state).readMap(params.node(), 0);
    lua_settop(state, top);
    return complete ? std::optional(params) : std::nullopt;
}
