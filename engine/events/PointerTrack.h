#pragma once

#include "engine/math/Vec2.h"

namespace engine {

/// Where a finger or the mouse is, was and started. View coordinates are design points from the top left; the other
/// getters convert to GL coordinates, from the bottom left.
class PointerTrack {
public:
    Vec2 getLocationInView() const { return _point; }
    Vec2 getPreviousLocationInView() const { return _previous; }
    Vec2 getStartLocationInView() const { return _start; }

    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    Vec2 getDelta() const;

protected:
    bool hasStarted() const { return _started; }
    void moveTo(const Vec2& point);

private:
    Vec2 _point;
    Vec2 _previous;
    Vec2 _start;
    bool _started = false;
};

}  // namespace engine
