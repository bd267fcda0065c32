#include "engine/scripting/host/runtime/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace engine::lua {
namespace {

// The fast path below relies on the precision of this form.
static_assert(std::string_view(LUA_NUMBER_FMT) == "%.14g");

/// Below this, an integer has at most fourteen digits, which "%.14g" writes in full and without an exponent.
constexpr lua_Number kWholeIntegers = 1e14;

}  // namespace

std::string_view writeNumber(lua_Number number, std::span<char, kNumberTextSize> room) {
    if (number > -kWholeIntegers && number < kWholeIntegers) {
        const auto integer = static_cast<std::int64_t>(number);
        // Negative zero is integral too, but keeps its sign in the text.
        if (static_cast<lua_Number>(integer) == number && (integer != 0 || !std::signbit(number))) {
            const char* end = std::to_chars(room.data(), room.data() + room.size(), integer).ptr;
            return {room.data(), end};
        }
    }
    const int length = std::snprintf(room.data(), room.size(), LUA_NUMBER_FMT, number);
    return {room.data(), static_cast<std::size_t>(length)};
}

}  // namespace engine::lua
