#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine::StringUtils {

/// printf-style; the result is cut after 102399 bytes.
[[gnu::format(printf, 1, 2)]] std::string format(const char* format, ...);

/// The value as a stream writes it by default.
template <class T>
std::string toString(const T& value) {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

/// The text up to its first zero byte.
inline std::string_view beforeFirstZero(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

inline std::string_view withoutByteOrderMark(std::string_view utf8) {
    return utf8.substr(utf8.starts_with("\xEF\xBB\xBF") ? 3 : 0);
}

/// Strict: ill-formed text answers false and leaves `utf16` alone. The result ends at the first zero character.
bool UTF8ToUTF16(std::string_view utf8, std::u16string& utf16);
/// Strict: ill-formed text answers false and empties `utf8`. A leading byte-order mark is obeyed and dropped.
bool UTF16ToUTF8(std::u16string_view utf16, std::string& utf8);
/// The code points before the first zero byte; 0 for ill-formed text.
int getCharacterCountInUTF8String(std::string_view utf8);

/// Where the last character of a UTF-8 text begins; 0 for an empty one.
inline std::size_t startOfLastCharacter(std::string_view utf8) {
    std::size_t start = utf8.empty() ? 0 : utf8.size() - 1;
    while (start > 0 && (utf8[start] & 0xC0) == 0x80) {
        --start;
    }
    return start;
}

bool isUnicodeSpace(char16_t unit);
bool isCJKUnicode(char16_t unit);
/// Removes the white space at the end.
void trimUTF16Vector(std::vector<char16_t>& text);
/// -1 when there is no other unit.
int getIndexOfLastNotChar16(const std::vector<char16_t>& text, char16_t unit);

}  // namespace engine::StringUtils
