#pragma once

#include <array>
#include <cstddef>
#include <lua.hpp>
#include <span>
#include <string_view>

/// Numbers as the interpreter writes them, for the places where the host turns one into text itself.
namespace engine::lua {

/// Room for the text of any number, as the interpreter counts it.
inline constexpr std::size_t kNumberTextSize = LUAI_MAXNUMBER2STR;

/// Writes the same characters as the interpreter's own conversion of a number to a string, somewhere in `room`, and
/// answers them. Integers, which are most of what scripts show, take no detour through the C library's formatting.
std::string_view writeNumber(lua_Number number, std::span<char, kNumberTextSize> room);

/// Pushes the number's text as a new string, leaving the number where it lies.
inline void pushNumberText(lua_State* L, lua_Number number) {
    std::array<char, kNumberTextSize> room;
    const std::string_view text = writeNumber(number, room);
    lua_pushlstring(L, text.data(), text.size());
}

}  // namespace engine::lua
