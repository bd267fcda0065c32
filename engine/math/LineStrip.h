#pragma once

#include "engine/math/Vec2.h"

namespace engine {

/// Widens `count` points of a polyline, from `offset` on, into a triangle strip `stroke` wide: two vertices a point.
/// `vertices` has room for 2 × (offset + count) entries.
void ccVertexLineToPolygon(const Vec2* points, float stroke, Vec2* vertices, unsigned offset, unsigned count);

/// Crosses the lines AB and CD; `t` receives the place of the crossing along AB.
bool ccVertexLineIntersect(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy, float* t);

}  // namespace engine
