/*
 * Writes bytes as padded Base64 text, each group of three bytes as four digits.
 */
#pragma once

#include <string>

#include "engine/foundation/Data.h"

namespace engine::test {

/// The engine itself only decodes.
inline std::string base64Text(ByteSpan bytes) {
    constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto byteAt = [&](size_t index) { return index < bytes.size() ? bytes[index] : 0; };
    std::string text;
    for (size_t start = 0; start < bytes.size(); start += 3) {
        const int group = byteAt(start) << 16 | byteAt(start + 1) << 8 | byteAt(start + 2);
        for (size_t digit = 0; digit < 4; ++digit) {
            // Past the last byte the digits turn to padding: one leftover byte gives two digits
            // and "==", two give three and "=".
            text += start + digit <= bytes.size() ? kAlphabet[group >> (18 - 6 * digit) & 63] : '=';
        }
    }
    return text;
}

}  // namespace engine::test
