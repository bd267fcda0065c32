/*
 * Stores points in view coordinates and converts them through the director on each request.
 */
#include "engine/events/PointerTrack.h"

#include <utility>

#include "engine/main-loop/Director.h"

namespace engine {

Vec2 PointerTrack::getLocation() const {
    return Director::getInstance()->convertToGL(_point);
}

Vec2 PointerTrack::getPreviousLocation() const {
    return Director::getInstance()->convertToGL(_previous);
}

Vec2 PointerTrack::getStartLocation() const {
    return Director::getInstance()->convertToGL(_start);
}

Vec2 PointerTrack::getDelta() const {
    // Subtracts converted points, so a move down the view gives a negative y.
    return getLocation() - getPreviousLocation();
}

void PointerTrack::moveTo(const Vec2& point) {
    // The first call leaves the previous point at its default, which is why `Touch` starts with
    // two calls.
    _previous = std::exchange(_point, point);
    if (!std::exchange(_started, true)) _start = point;
}

}  // namespace engine
