/*
 * Holds one value for Lua as a variant whose active alternative is also its type. Factories fill
 * the payload, getters read it, and `push` hands it to a Lua state. Dictionaries and arrays sit
 * behind shared pointers to const, so copying a value that holds a big table copies only a
 * pointer.
 */
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "engine/foundation/RefPtr.h"

struct lua_State;

namespace engine {

// Declared ahead because the containers and the class refer to each other.
class LuaValue;
using LuaValueDict = std::map<std::string, LuaValue>;
using LuaValueArray = std::list<LuaValue>;

// `getType` casts the variant's index to this enum, so `String` is 3 because `std::string` is the
// payload's fourth alternative. A new type needs the same position in both lists.
enum class LuaValueType { Int, Float, Boolean, String, Dict, Array, Object };

/// Data that native code assembles for a script and pushes in one go. It never changes, so copies share their tables.
class LuaValue {
public:
    static LuaValue intValue(int value) { return LuaValue(value); }
    static LuaValue floatValue(float value) { return LuaValue(value); }
    static LuaValue booleanValue(bool value) { return LuaValue(value); }
    /// Null gives the empty string.
    static LuaValue stringValue(const char* text) { return LuaValue(std::string(text ? text : "")); }
    static LuaValue stringValue(std::string text) { return LuaValue(std::move(text)); }
    static LuaValue dictValue(LuaValueDict dict);
    static LuaValue arrayValue(LuaValueArray array);
    /// Retains the object.
    static LuaValue ccobjectValue(Ref* object, std::string typeName);

    /// The integer 0.
    LuaValue() = default;

    LuaValueType getType() const { return static_cast<LuaValueType>(_payload.index()); }

    // Each of these needs the matching type.
    int intValue() const { return std::get<int>(_payload); }
    float floatValue() const { return std::get<float>(_payload); }
    bool booleanValue() const { return std::get<bool>(_payload); }
    const std::string& stringValue() const { return std::get<std::string>(_payload); }
    // The reference stays good only while some copy of this value still shares the table.
    const LuaValueDict& dictValue() const { return *std::get<SharedDict>(_payload); }
    const LuaValueArray& arrayValue() const { return *std::get<SharedArray>(_payload); }
    // The pointer is borrowed: the payload's `RefPtr` keeps its own hold on the object.
    Ref* ccobjectValue() const { return std::get<Object>(_payload).object; }
    const std::string& getObjectTypename() const { return std::get<Object>(_payload).typeName; }

    void push(lua_State* L) const;
    static void push(lua_State* L, const LuaValueDict& dict);
    static void push(lua_State* L, const LuaValueArray& array);

private:
    using SharedDict = std::shared_ptr<const LuaValueDict>;
    using SharedArray = std::shared_ptr<const LuaValueArray>;

    struct Object {
        RefPtr<Ref> object;
        std::string typeName;
    };

    /// In the order of `LuaValueType`.
    using Payload = std::variant<int, float, bool, std::string, SharedDict, SharedArray, Object>;

    explicit LuaValue(Payload payload) : _payload(std::move(payload)) {}

    // Default construction picks the first alternative, so `int` must stay first for the default
    // value to be 0.
    Payload _payload;
};

}  // namespace engine
