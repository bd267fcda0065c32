#pragma once

#include <algorithm>

#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {

/// An axis-aligned rectangle. A negative width or height is kept and used as it stands.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}
    constexpr Rect(const Vec2& origin, const Size& size) : origin(origin), size(size) {}

    constexpr void setRect(float x, float y, float width, float height) { *this = {x, y, width, height}; }

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMidX() const { return origin.x + size.width / 2; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMidY() const { return origin.y + size.height / 2; }
    constexpr float getMaxY() const { return origin.y + size.height; }

    /// Equal within the float epsilon; `==` is exact.
    constexpr bool equals(const Rect& other) const { return origin.equals(other.origin) && size.equals(other.size); }
    constexpr bool operator==(const Rect&) const = default;

    /// The edges count as inside.
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }

    /// Rectangles that only touch intersect.
    constexpr bool intersectsRect(const Rect& other) const {
        return !(getMaxX() < other.getMinX() || other.getMaxX() < getMinX() || getMaxY() < other.getMinY() ||
                 other.getMaxY() < getMinY());
    }

    /// Grows this rectangle, in place, to cover `other`. An empty rectangle takes part like any other.
    constexpr void unionWithRect(const Rect& other) {
        const float x = std::min(getMinX(), other.getMinX());
        const float y = std::min(getMinY(), other.getMinY());
        setRect(x, y, std::max(getMaxX(), other.getMaxX()) - x, std::max(getMaxY(), other.getMaxY()) - y);
    }

    static const Rect ZERO;
};

inline constexpr Rect Rect::ZERO{0, 0, 0, 0};

}  // namespace engine
