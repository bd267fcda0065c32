/*
 * Decodes Base64 text by gathering four 6-bit digits into a 24-bit group and writing that out as
 * three bytes. Digit values come from a table built at compile time, and the second function wraps
 * the first, turning its failure into an empty buffer.
 */
#include "engine/foundation/compression/Base64.h"

#include <array>
#include <cstdio>

namespace engine {
namespace {

constexpr std::int8_t kNotADigit = -1;

constexpr auto kDigitValues = [] {
    constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::array<std::int8_t, 256> values{};
    values.fill(kNotADigit);
    for (std::int8_t value = 0; const char digit : kAlphabet) {
        values[digit] = value++;
    }
    return values;
}();

}  // namespace

std::optional<Data> base64Decode(std::string_view text) {
    const std::size_t padding = text.find('=');
    const ByteSpan digits = asBytes(text.substr(0, padding));
    Data bytes;
    // An upper bound, since skipped characters yield no bytes; `truncate` cuts the buffer to what
    // was written.
    if (!bytes.resize(digits.size() * 3 / 4)) return std::nullopt;

    std::size_t size = 0;
    std::uint32_t group = 0;
    int pending = 0;
    const auto writeGroup = [&] {
        // Aligns a short group to 24 bits: two digits shift by 12 and give one byte, three shift
        // by 6 and give two.
        group <<= 6 * (4 - pending);
        for (int byte = 0; byte < pending - 1; ++byte) {
            bytes.getBytes()[size++] = static_cast<std::uint8_t>(group >> (16 - 8 * byte));
        }
        group = pending = 0;
    };
    for (const std::uint8_t digit : digits) {
        if (kDigitValues[digit] == kNotADigit) continue;
        group = group << 6 | kDigitValues[digit];
        if (++pending == 4) writeGroup();
    }
    if (padding != text.npos) {
        if (pending == 1) {
            std::fputs("base64Decode: encoding incomplete: at least 2 bits missing", stderr);
            return std::nullopt;
        }
        // After a full group `pending` is 0, so this writes nothing.
        writeGroup();
    }
    bytes.truncate(size);
    return bytes;
}

Data base64DecodeAlloc(std::string_view text) {
    std::optional<Data> bytes = base64Decode(text);
    if (!bytes) std::fputs("Base64Utils: error decoding", stdout);
    return std::move(bytes).value_or(Data());
}

}  // namespace engine
