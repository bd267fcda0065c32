/*
 * Bends a grid surface by computing new vertices from the progress t. The updates run through
 * deform, which starts from the vertices at rest, so offsets do not pile up from one frame to the
 * next. The waves, ripple and twirl take their displacement from swing, while the flips and the
 * page turn compute positions directly from t.
 */
#include "engine/actions/grid/SurfaceEffects.h"

#include <algorithm>

#include "engine/actions/grid/EffectRandom.h"

namespace engine {

void Waves3D::update(float t) {
    deform([&](Vec3& vertex, const Vec2&) { vertex.z += swing(t, (vertex.x + vertex.y) * 0.01f); });
}

void Liquid::update(float t) {
    const auto wobble = [&](Vec3& vertex, const Vec2&) {
        vertex.x += swing(t, vertex.x * 0.01f);
        vertex.y += swing(t, vertex.y * 0.01f);
    };
    // The outer ring stays at rest. A grid only one cell wide or high has no inner points, so
    // nothing moves there.
    deform(wobble, /*border*/ 1);
}

void Waves::update(float t) {
    deform([&](Vec3& vertex, const Vec2&) {
        if (_vertical) vertex.x += swing(t, vertex.y * 0.01f);
        // With both flags set, the phase comes from the x that the line above has already shifted.
        if (_horizontal) vertex.y += swing(t, vertex.x * 0.01f);
    });
}

void Ripple3D::update(float t) {
    deform([&](Vec3& vertex, const Vec2&) {
        const float fromRim = _radius - _position.distance({vertex.x, vertex.y});
        // The swing is scaled by the square of this: with a radius of 100, a point 50 away has
        // strength 0.5 and gets a quarter of the height.
        const float strength = fromRim / _radius;
        if (fromRim > 0) vertex.z += swing(t, fromRim * 0.1f) * strength * strength;
    });
}

void Twirl::update(float t) {
    const Vec2 middle(_gridSize.width / 2, _gridSize.height / 2);
    // A phase of pi flips the sign of the swing. A swing of 5 gives 0.5 radians per cell, so a
    // point 2 cells from the middle turns by 1 radian. That distance is counted from the middle of
    // the lattice, even when `_position`, the centre of rotation, lies elsewhere.
    const float clockwisePerCell = 0.1f * swing(t, kPi);
    deform([&](Vec3& vertex, const Vec2& point) {
        const Vec2 turned =
            Vec2(vertex.x, vertex.y).rotateByAngle(_position, -clockwisePerCell * point.distance(middle));
        vertex.set(turned.x, turned.y, vertex.z);
    });
}

void Lens3D::setPosition(const Vec2& position) {
    if (position.equals(_position)) return;
    _position = position;
    _dirty = true;
}

void Lens3D::update(float /*t*/) {
    // The surface is tested first so that the flag survives an update without a grid and the lens
    // is still shaped later.
    if (!surface() || !std::exchange(_dirty, false)) return;
    // The lens effect counts twice, as a factor here and as the exponent below. Radius 100 and
    // effect 0.7 give a height of 70, and a point halfway out rises by about 43.
    const float height = (_concave ? -_radius : _radius) * _lensEffect;
    deform([&](Vec3& vertex, const Vec2&) {
        const float distance = _position.distance({vertex.x, vertex.y});
        if (distance > 0 && distance < _radius)
            vertex.z += height * std::pow((_radius - distance) / _radius, _lensEffect);
    });
}

void Shaky3D::update(float /*t*/) {
    deform([&](Vec3& vertex, const Vec2&) {
        vertex += Vec3{randomOffset(_range), randomOffset(_range), _shakeZ ? randomOffset(_range) : 0};
    });
}

bool FlipX3D::initWithSize(const Size& gridSize, float duration) {
    // The size is tested first, so a refused call changes neither duration nor grid size.
    return gridSize == Size(1, 1) && initWithDuration(duration, gridSize);
}

void FlipX3D::flip(float Vec3::*axis, float Vec2::*latticeAxis, float t) {
    // A reused grid may be mirrored already.
    const float first = restVertexAt({0, 0}).*axis;
    // Point (1, 1) is the opposite corner only in a grid of one cell, and it serves both axes.
    const float last = restVertexAt({1, 1}).*axis;
    const float nearEdge = last > first ? 0 : 1;
    const float extent = std::max(first, last);

    const float angle = kPi * t;
    // The shift grows from 0 to the full extent, so the two edges change places. With an extent of
    // 100, halfway through, the near edge is at about 29, the far one at about 71, and the lift is
    // at its peak of 25.
    const float shift = extent - extent * std::cos(angle / 2);
    const float lift = std::abs(std::floor(extent * std::sin(angle) / 4));
    deform([&](Vec3& vertex, const Vec2& point) {
        const bool isNear = point.*latticeAxis == nearEdge;
        vertex.*axis = isNear ? shift : vertex.*axis - shift;
        vertex.z += isNear ? lift : -lift;
    });
}

GridBase* PageTurn3D::getGrid() {
    Grid3D* grid = Grid3D::create(_gridSize);
    if (grid) grid->setNeedDepthTestForBlit(true);
    return grid;
}

void PageTurn3D::update(float t) {
    const float late = std::max(0.0f, t - 0.25f);
    // The apex rests at -100 for the first quarter, then sinks faster and faster to -381.25.
    const float apexY = -100 - 500 * late * late;
    // At t 0 the cone is opened flat and the page keeps its x and y; the root closes it quickly,
    // to 45 degrees by t 0.25.
    const float halfOpening = kHalfPi - kHalfPi * std::sqrt(std::clamp(t, 0.0f, 1.0f));
    const float sine = std::max(std::sin(halfOpening), 1e-6f);  // At the end the cone has closed to a line.
    const float cosine = std::cos(halfOpening);

    deform([&](Vec3& vertex, const Vec2&) {
        const float fromApex = Vec2(vertex.x, vertex.y - apexY).length();
        const float radius = fromApex * sine;
        // Dividing by the sine keeps lengths along the page: the same arc on a circle of half the
        // radius covers twice the angle.
        const float wrap = fromApex > 0 ? std::asin(vertex.x / fromApex) / sine : 0;
        const float rise = radius * (1 - std::cos(wrap));
        // A point that would go right round the cone is pinned to its axis.
        vertex.set(wrap < kPi ? radius * std::sin(wrap) : 0, fromApex + apexY - rise * sine,
                   std::max(rise * cosine / 7, 0.5f));
    });
}

}  // namespace engine
