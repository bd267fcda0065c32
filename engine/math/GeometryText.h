#pragma once

#include <string_view>

#include "engine/math/Rect.h"

namespace engine {

/// Reads the number that `text` starts with, in any locale, using at most seven decimals; 0 when there is none.
double parseDecimal(std::string_view text);

// The brace forms of sprite sheets: "{x,y}", "{w,h}" and "{{x,y},{w,h}}". Malformed text gives zero.
Vec2 PointFromString(std::string_view text);
Size SizeFromString(std::string_view text);
Rect RectFromString(std::string_view text);

}  // namespace engine
