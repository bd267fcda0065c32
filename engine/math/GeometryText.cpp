/*
 * Turns brace text into points, sizes and rectangles. A rectangle is cut at the comma between its
 * two pairs, then readPair checks each half and hands its numbers to parseDecimal. Misplaced
 * braces or commas give zero for the whole value, while a part that is no number reads as 0 on its
 * own.
 */
#include "engine/math/GeometryText.h"

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace engine {
namespace {

constexpr auto kNowhere = std::string_view::npos;

/// The two numbers between the first pair of braces.
std::optional<Vec2> readPair(std::string_view text) {
    const auto open = text.find('{');
    const auto close = text.find('}');
    // A missing '{' is caught here too, as npos is greater than any position.
    if (close == kNowhere || open > close) return std::nullopt;

    const std::string_view inside = text.substr(open + 1, close - open - 1);
    const auto comma = inside.find(',');
    if (comma == kNowhere || comma != inside.rfind(',') || inside.find('{') != kNowhere) return std::nullopt;
    if (comma == 0 || comma + 1 == inside.size()) return std::nullopt;
    return Vec2(static_cast<float>(parseDecimal(inside.substr(0, comma))),
                static_cast<float>(parseDecimal(inside.substr(comma + 1))));
}

}  // namespace

double parseDecimal(std::string_view text) {
    constexpr std::size_t kLongestText = 255;
    constexpr std::size_t kDecimals = 7;
    // Made once, on the first call, and kept for later ones.
    static const locale_t plainLocale = newlocale(LC_ALL_MASK, "C", nullptr);

    std::string number(text.substr(0, kLongestText));
    if (const auto point = number.find('.'); point != kNowhere) {
        // Only surplus digits go: an exponent after them still counts.
        const auto end = std::min(number.find_first_not_of("0123456789", point + 1), number.size());
        // In "0.123456789e2" the digits end at 11 and the cut is 9, so "0.1234567e2" remains.
        if (const auto cut = point + 1 + kDecimals; end > cut) number.erase(cut, end - cut);
    }
    return strtod_l(number.c_str(), nullptr, plainLocale);
}

Vec2 PointFromString(std::string_view text) {
    return readPair(text).value_or(Vec2::ZERO);
}

Size SizeFromString(std::string_view text) {
    const Vec2 pair = PointFromString(text);
    return {pair.x, pair.y};
}

Rect RectFromString(std::string_view text) {
    const auto open = text.find('{');
    auto close = text.find('}');
    // The third '}' closes the whole rectangle: "{{1,2},{3,4}}" leaves "{1,2},{3,4}" inside.
    for (int skipped = 0; skipped < 2 && close != kNowhere; ++skipped)
        close = text.find('}', close + 1);
    if (close == kNowhere || open > close) return Rect::ZERO;

    const std::string_view inside = text.substr(open + 1, close - open - 1);
    // Searching from the first '}' skips the comma within the origin.
    const auto comma = inside.find(',', inside.find('}'));
    if (comma == kNowhere) return Rect::ZERO;

    const auto origin = readPair(inside.substr(0, comma));
    const auto size = readPair(inside.substr(comma + 1));
    return origin && size ? Rect(origin->x, origin->y, size->x, size->y) : Rect::ZERO;
}

}  // namespace engine
