// string.pack(format, ...) and string.unpack(bytes, format [, position]). A format is letters, each with an optional
// repeat count:
//   c b  8-bit    h H  16-bit    i I  32-bit    l L  64-bit integers, signed and unsigned
//   f  float      d n  double
//   z  text ended by a zero byte      p P a  text after its length in 8, 16 or 64 bits
//   A  plain text; when unpacking, the count is its length
//   < > =  little-endian, big-endian or native from here on

#include <algorithm>
#include <array>
#include <bit>
#include <lua.hpp>
#include <optional>
#include <string>

#include "engine/foundation/ByteReader.h"
#include "engine/foundation/NumberCast.h"
#include "game/extras/Extras.h"

namespace engine::extra {
namespace {

struct Field {
    char letter;
    std::size_t count;
    std::endian order;
};

class Format {
public:
    explicit Format(const char* text) : _next(text) {}

    std::optional<Field> next() {
        for (; *_next; ++_next) {
            switch (*_next) {
                case '<': _order = std::endian::little; break;
                case '>': _order = std::endian::big; break;
                case '=': _order = std::endian::native; break;
                case ' ':
                case ',': break;
                default: return takeField();
            }
        }
        return std::nullopt;
    }

private:
    Field takeField() {
        const char letter = *_next++;
        if (*_next < '0' || *_next > '9') return {letter, 1, _order};
        char* end = nullptr;
        const std::size_t count = std::strtoull(_next, &end, 10);
        _next = end;
        return {letter, count, _order};
    }

    const char* _next;
    std::endian _order = std::endian::native;
};

/// Calls `visit` with a value of the type in which the letter's number, or its text's length, is stored.
template <class Visitor>
void withStoredType(lua_State* L, char letter, Visitor visit) {
    switch (letter) {
        case 'c': return visit(std::int8_t());
        case 'b':
        case 'p': return visit(std::uint8_t());
        case 'h': return visit(std::int16_t());
        case 'H':
        case 'P': return visit(std::uint16_t());
        case 'i': return visit(std::int32_t());
        case 'I': return visit(std::uint32_t());
        case 'l': return visit(std::int64_t());
        case 'L':
        case 'a': return visit(std::uint64_t());
        case 'f': return visit(float());
        case 'd':
        case 'n': return visit(double());
        default: luaL_error(L, "bad code '%c' in format", letter);
    }
}

bool isCountedText(char letter) {
    return letter == 'p' || letter == 'P' || letter == 'a';
}

template <class T>
void append(std::string& packed, double number, std::endian order) {
    T stored;
    if constexpr (std::is_floating_point_v<T>) {
        stored = static_cast<T>(number);
    } else {
        stored = number > 0 ? static_cast<T>(numberCast<std::uint64_t>(number)) : wrappingCast<T>(number);
    }
    auto bytes = std::bit_cast<std::array<char, sizeof(T)>>(stored);
    if (order != std::endian::native) std::ranges::reverse(bytes);
    packed.append(bytes.data(), bytes.size());
}

void packValue(lua_State* L, int argument, const Field& field, std::string& packed) {
    std::size_t length = 0;
    const bool isText = field.letter == 'z' || field.letter == 'A' || isCountedText(field.letter);
    const char* text = isText ? luaL_checklstring(L, argument, &length) : "";
    if (field.letter != 'z' && field.letter != 'A') {
        withStoredType(L, field.letter, [&]<class T>(T) {
            luaL_argcheck(L, static_cast<std::size_t>(static_cast<T>(length)) == length, argument, "string too long");
            append<T>(packed, isText ? static_cast<double>(length) : luaL_checknumber(L, argument), field.order);
        });
    }
    packed.append(text, field.letter == 'z' ? length + 1 : length);
}

int pack(lua_State* L) {
    Format format(luaL_checkstring(L, 1));
    std::string packed;
    int argument = 1;
    while (const auto field = format.next()) {
        for (std::size_t i = 0; i < field->count; ++i) {
            packValue(L, ++argument, *field, packed);
        }
    }
    lua_pushlstring(L, packed.data(), packed.size());
    return 1;
}

/// Pushes one value, which means nothing when the reader has failed.
void unpackValue(lua_State* L, const Field& field, ByteReader& reader) {
    const auto pushText = [L](std::string_view text) {
        lua_pushlstring(L, text.empty() ? "" : text.data(), text.size());
    };
    luaL_checkstack(L, 2, "too many results to unpack");
    reader.setByteOrder(field.order);
    if (field.letter == 'z') return pushText(reader.readCString());
    if (field.letter == 'A') return pushText(reader.readString(field.count));
    withStoredType(L, field.letter, [&]<class T>(T) {
        const T number = reader.read<T>();
        if (!isCountedText(field.letter)) return lua_pushnumber(L, static_cast<lua_Number>(number));
        pushText(reader.readString(numberCast<std::uint64_t>(number)));
    });
}

/// Answers the position after the last whole value, then the values; it stops quietly where the bytes end.
int unpack(lua_State* L) {
    std::size_t size = 0;
    const char* bytes = luaL_checklstring(L, 1, &size);
    Format format(luaL_checkstring(L, 2));
    std::uint64_t position = numberCast<std::uint64_t>(luaL_optnumber(L, 3, 1) - 1);
    ByteReader reader(asBytes({bytes, size}));
    reader.seek(position);

    const int base = lua_gettop(L);
    while (const auto field = reader.ok() ? format.next() : std::nullopt) {
        for (std::size_t left = field->letter == 'A' ? 1 : field->count; left > 0 && reader.ok(); --left) {
            unpackValue(L, *field, reader);
            if (reader.ok()) position = reader.position();
            if (!reader.ok()) lua_pop(L, 1);
        }
    }
    lua_pushnumber(L, static_cast<lua_Number>(position) + 1);
    lua_insert(L, base + 1);
    return lua_gettop(L) - base;
}

}  // namespace

int luaopen_pack(lua_State* L) {
    constexpr luaL_Reg kFunctions[] = {{"pack", pack}, {"unpack", unpack}, {}};
    luaL_register(L, LUA_STRLIBNAME, kFunctions);
    return 1;
}

}  // namespace engine::extra
