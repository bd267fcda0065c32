#include "engine/scripting/binding/Convert.h"

#include <array>
#include <vector>

#include "engine/scripting/binding/Signature.h"
#include "engine/scripting/host/runtime/NumberText.h"

namespace engine::lua {
namespace {

/// A table, a key and a value, and what pushing that value may need.
constexpr int kSlotsForATable = 8;

/// Text arguments' strings between calls. A string that outgrew these limits is freed instead: one long text should
/// not stay held for the rest of the run.
constexpr std::size_t kMostSpareStrings = 32;
constexpr std::size_t kLongestSpareString = 64 * 1024;

std::vector<std::string>& spareStrings() {
    thread_local std::vector<std::string> spare;
    return spare;
}

}  // namespace

StringArgument::StringArgument() {
    std::vector<std::string>& spare = spareStrings();
    if (!spare.empty()) {
        swap(spare.back());
        spare.pop_back();
    }
}

StringArgument::~StringArgument() {
    // A string within its own small buffer has nothing worth keeping.
    if (capacity() <= std::string().capacity() || capacity() > kLongestSpareString) return;
    std::vector<std::string>& spare = spareStrings();
    if (spare.size() == kMostSpareStrings) return;
    clear();
    spare.push_back(std::move(*this));
}

bool Convert<bool>::read(lua_State* L, int index, bool& value) {
    const int type = lua_type(L, index);
    value = lua_toboolean(L, index);
    return type == LUA_TBOOLEAN || type == LUA_TNIL;
}

bool Convert<std::string>::read(lua_State* L, int index, std::string& text) {
    switch (lua_type(L, index)) {
        case LUA_TNIL: text.clear(); return true;
        case LUA_TSTRING: {
            std::size_t length = 0;
            const char* characters = lua_tolstring(L, index, &length);
            text.assign(characters, length);
            return true;
        }
        case LUA_TNUMBER: {
            // Written here rather than by lua_tolstring, which would leave a string in the argument's place, where
            // another overload form reads it next.
            std::array<char, kNumberTextSize> room;
            text.assign(writeNumber(lua_tonumber(L, index), room));
            return true;
        }
        default: return false;
    }
}

void Convert<std::string_view>::push(lua_State* L, std::string_view bytes) {
    lua_pushlstring(L, bytes.empty() ? "" : bytes.data(), bytes.size());
}

Table Table::create(lua_State* L, std::size_t arraySize, int fieldCount) {
    lua_checkstack(L, kSlotsForATable);
    lua_createtable(L, numberCast<int>(arraySize), fieldCount);
    return {L, -1};
}

void Table::pushField(const char* key) const {
    luaL_checkstack(_state, kSlotsForATable, "tables nested too deeply");
    exists() ? lua_getfield(_state, _index, key) : lua_pushnil(_state);
}

void Table::pushField(int index) const {
    luaL_checkstack(_state, kSlotsForATable, "tables nested too deeply");
    if (!exists()) return lua_pushnil(_state);
    lua_pushinteger(_state, index);
    lua_gettable(_state, _index);
}

bool pushIfRegistered(lua_State* L, Ref* object) {
    const ClassInfo* type = object ? findClass(typeid(*object)) : nullptr;
    if (type) pushRef(L, object, *type);
    return type != nullptr;
}

}  // namespace engine::lua
