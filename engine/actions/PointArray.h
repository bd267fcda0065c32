#pragma once

#include <cstddef>
#include <vector>

#include "engine/foundation/Ref.h"
#include "engine/math/Vec2.h"

namespace engine {

/// The point at `t` of the cardinal spline segment from `p1` to `p2`. A tension of 0.5 gives a Catmull-Rom spline.
Vec2 cardinalSplinePoint(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension, float t);

/// The control points of a spline. A change at an index outside the list is ignored.
class PointArray : public Ref, public Clonable {
public:
    static PointArray* create(std::ptrdiff_t /*capacity*/ = 0) { return makeAutoreleased<PointArray>(); }

    explicit PointArray(std::vector<Vec2> points = {}) : _points(std::move(points)) {}

    PointArray* clone() const override { return makeAutoreleased<PointArray>(_points); }
    PointArray* reverse() const;

    std::ptrdiff_t count() const { return std::ssize(_points); }
    const std::vector<Vec2>& getControlPoints() const { return _points; }
    void setControlPoints(std::vector<Vec2> points) { _points = std::move(points); }

    /// The index is clamped into the list; an empty list answers zero.
    Vec2 getControlPointAtIndex(std::ptrdiff_t index) const;
    void addControlPoint(const Vec2& point) { _points.push_back(point); }
    void insertControlPoint(const Vec2& point, std::ptrdiff_t index);
    void replaceControlPoint(const Vec2& point, std::ptrdiff_t index);
    void removeControlPointAtIndex(std::ptrdiff_t index);

    /// The point at `t` of the spline through all the points, each segment taking an equal share of 0 to 1.
    Vec2 splinePointAt(float t, float tension) const;

private:
    std::vector<Vec2> _points;
};

}  // namespace engine
