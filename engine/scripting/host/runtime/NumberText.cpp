#include "engine/scripting/host/runtime/NumberText.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace engine::lua {
namespace {

// The fast path below relies on the precision of this form.
static_assert(std::string_view(LUA_NUMBER_FMT) == "%.14g");

/// Below this, an integer has at most fourteen digits, which "%.14g" writes in full and without an exponent.
constexpr lua_Number kWholeIntegers = 1e14;

/// "00" to "99".
constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

/// Writes the integer at the end of the room, two digits at a time from the last, so that its length need not be
/// counted first.
std::string_view writeInteger(std::int64_t integer, std::span<char, kNumberTextSize> room) {
    char* const end = room.data() + room.size();
    char* first = end;
    auto left = integer < 0 ? 0 - static_cast<std::uint64_t>(integer) : static_cast<std::uint64_t>(integer);
    while (left >= 100) {
        first -= 2;
        std::memcpy(first, &kDigitPairs[2 * (left % 100)], 2);
        left /= 100;
    }
    if (left >= 10) {
        first -= 2;
        std::memcpy(first, &kDigitPairs[2 * left], 2);
    } else {
        *--first = static_cast<char>('0' + left);
    }
    if (integer < 0) *--first = '-';
    return {first, end};
}

}  // namespace

std::string_view writeNumber(lua_Number number, std::span<char, kNumberTextSize> room) {
    if (number > -kWholeIntegers && number < kWholeIntegers) {
        const auto integer = static_cast<std::int64_t>(number);
        // Negative zero is integral too, but keeps its sign in the text.
        if (static_cast<lua_Number>(integer) == number && (integer != 0 || !std::signbit(number))) {
            return writeInteger(integer, room);
        }
    }
    const int length = std::snprintf(room.data(), room.size(), LUA_NUMBER_FMT, number);
    return {room.data(), static_cast<std::size_t>(length)};
}

}  // namespace engine::lua
