/*
 * Formats text, converts between UTF-8 and UTF-16, and classifies or trims UTF-16 units.
 * Conversion from UTF-8 has a quick path for pure ASCII and otherwise validates first, so that the
 * unchecked library functions may follow; the other direction relies on the library's exceptions
 * instead. The space and CJK checks share one lookup in sorted range tables.
 */
#include "engine/foundation/StringUtils.h"

#include <utf8.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <span>

namespace engine::StringUtils {
namespace {

constexpr int kMaxFormattedLength = 102399;
constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr char16_t kSwappedByteOrderMark = 0xFFFE;

struct UnitRange {
    char16_t first;
    char16_t last;
};

constexpr UnitRange kSpaces[] = {{0x0009, 0x000D}, {0x0020, 0x0020}, {0x0085, 0x0085}, {0x00A0, 0x00A0},
                                 {0x1680, 0x1680}, {0x2000, 0x200A}, {0x2028, 0x2029}, {0x202F, 0x202F},
                                 {0x205F, 0x205F}, {0x3000, 0x3000}};
constexpr UnitRange kCJK[] = {{0x2E80, 0x2FDF}, {0x2FF0, 0x30FF}, {0x3100, 0x31BF}, {0x31C0, 0x4DFF},
                              {0x4E00, 0x9FBF}, {0xAC00, 0xD7AF}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}};

// The first range that does not end below the unit decides, which works only while the table
// ascends without overlaps: 0x0041 passes the range ending at 0x0020, stops at 0x0085 and is
// refused, as it lies before that range's start.
bool isWithin(std::span<const UnitRange> ascendingRanges, char16_t unit) {
    for (const UnitRange& range : ascendingRanges) {
        if (unit <= range.last) return unit >= range.first;
    }
    return false;
}

/// Whether no byte has its high bit set, eight bytes at a time.
bool isASCII(std::string_view text) {
    std::uint64_t bits = 0;
    size_t i = 0;
    for (; i + sizeof bits <= text.size(); i += sizeof bits) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        bits |= word;
    }
    for (; i < text.size(); ++i) {
        // The leftover bytes go into the lowest byte of the word, whose high bit the mask below
        // covers too.
        bits |= static_cast<unsigned char>(text[i]);
    }
    return (bits & 0x8080808080808080u) == 0;
}

/// Widens ASCII, sixteen units at a time where the target has vectors.
void widenASCII(std::string_view text, std::u16string& units) {
    using Bytes [[gnu::vector_size(16)]] = std::uint8_t;
    using Units [[gnu::vector_size(32)]] = std::uint16_t;
    units.resize(text.size());
    char16_t* out = units.data();
    size_t i = 0;
    // Of 35 bytes, two rounds here widen 32 and the loop below does the last 3.
    for (; i + sizeof(Bytes) <= text.size(); i += sizeof(Bytes)) {
        Bytes bytes;
        std::memcpy(&bytes, text.data() + i, sizeof bytes);
        const Units wide = __builtin_convertvector(bytes, Units);
        std::memcpy(out + i, &wide, sizeof wide);
    }
    for (; i < text.size(); ++i) {
        out[i] = static_cast<unsigned char>(text[i]);
    }
}

}  // namespace

std::string format(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    // This pass only measures. A negative answer, which means failure, is clamped to an empty text
    // below.
    const int needed = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);

    std::string text(std::clamp(needed, 0, kMaxFormattedLength), '\0');
    // The first pass used the argument list up, so it has to be started anew.
    va_start(arguments, format);
    // The extra byte is for the terminator, which falls on the string's own.
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    return text;
}

bool UTF8ToUTF16(std::string_view utf8, std::u16string& utf16) {
    // ASCII, the text of most labels, converts unit for unit.
    if (isASCII(utf8)) {
        widenASCII(beforeFirstZero(utf8), utf16);
        return true;
    }
    // The whole text is checked, even behind a zero byte, and before the target is touched.
    if (!utf8::is_valid(utf8.begin(), utf8.end())) return false;
    const std::string_view text = beforeFirstZero(utf8);
    utf16.clear();
    utf8::unchecked::utf8to16(text.begin(), text.end(), std::back_inserter(utf16));
    return true;
}

bool UTF16ToUTF8(std::u16string_view utf16, std::string& utf8) {
    std::u16string swapped;
    if (utf16.starts_with(kSwappedByteOrderMark)) {
        for (const char16_t unit : utf16) {
            // The shift is done in int, so 0x4100 gives 0x410041, of which the cast keeps 0x0041.
            swapped += static_cast<char16_t>(unit << 8 | unit >> 8);
        }
        utf16 = swapped;
    }
    // A swapped mark has become the plain one by now, so this drops either kind.
    if (utf16.starts_with(kByteOrderMark)) utf16.remove_prefix(1);

    utf8.clear();
    try {
        utf8::utf16to8(utf16.begin(), utf16.end(), std::back_inserter(utf8));
        return true;
    } catch (const utf8::exception&) {
        // An unpaired surrogate throws when part of the text may already have been written.
        utf8.clear();
        return false;
    }
}

int getCharacterCountInUTF8String(std::string_view utf8) {
    const std::string_view text = beforeFirstZero(utf8);
    if (!utf8::is_valid(text.begin(), text.end())) return 0;
    return static_cast<int>(utf8::unchecked::distance(text.begin(), text.end()));
}

bool isUnicodeSpace(char16_t unit) {
    return isWithin(kSpaces, unit);
}

bool isCJKUnicode(char16_t unit) {
    return isWithin(kCJK, unit);
}

void trimUTF16Vector(std::vector<char16_t>& text) {
    // The base of the reverse iterator lies just behind the last unit to keep, so a text of
    // nothing but spaces is emptied.
    text.erase(std::find_if_not(text.rbegin(), text.rend(), isUnicodeSpace).base(), text.end());
}

int getIndexOfLastNotChar16(const std::vector<char16_t>& text, char16_t unit) {
    const std::size_t index = std::u16string_view(text.data(), text.size()).find_last_not_of(unit);
    return index == std::u16string_view::npos ? -1 : static_cast<int>(index);
}

}  // namespace engine::StringUtils
