/*
 * Converts text to numbers, with null giving 0 before any parser sees it.
 */
#include "engine/foundation/NumberText.h"

#include <clocale>
#include <cstdlib>

#include "engine/foundation/NumberCast.h"
#include "engine/math/GeometryText.h"

namespace engine::utils {

int atoi(const char* text) {
    // "3000000000" fits `long long` and is then clamped to 2147483647.
    return text ? numberCast<int>(std::strtoll(text, nullptr, 10)) : 0;
}

double atof(const char* text) {
    return text ? parseDecimal(text) : 0;
}

double parseDouble(const char* text) {
    static const locale_t neutral = newlocale(LC_ALL_MASK, "C", nullptr);
    return text ? strtod_l(text, nullptr, neutral) : 0;
}

}  // namespace engine::utils
