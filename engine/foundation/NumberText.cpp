#include "engine/foundation/NumberText.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/foundation/NumberCast.h"

namespace engine::utils {
namespace {

constexpr std::size_t kMaxDecimals = 7;

}  // namespace

int atoi(const char* text) {
    return text ? numberCast<int>(std::strtoll(text, nullptr, 10)) : 0;
}

double atof(const char* text) {
    if (!text) return 0;
    const char* point = text + std::strspn(text, " \t\n\v\f\r+-0123456789");
    if (*point != '.') return parseDouble(text);

    const char* decimals = point + 1;
    const std::size_t decimalCount = std::strspn(decimals, "0123456789");
    if (decimalCount <= kMaxDecimals) return parseDouble(text);

    const char* exponent = decimals + decimalCount;
    std::string shortened(text, decimals + kMaxDecimals);
    if (*exponent == 'e' || *exponent == 'E') shortened.append(exponent, 1 + std::strspn(exponent + 1, "+-0123456789"));
    return parseDouble(shortened.c_str());
}

double parseDouble(const char* text) {
    static const locale_t neutral = newlocale(LC_ALL_MASK, "C", nullptr);
    return text ? strtod_l(text, nullptr, neutral) : 0;
}

}  // namespace engine::utils
