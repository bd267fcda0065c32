/*
 * Checks the geometry for each kind of shape and builds it. A `create` first works any offset into
 * the points, then tests them with `isSound`, and only then constructs an autoreleased object. The
 * constructors of solids finish with `fill`, which needs the area and gives mass and moment; those
 * of edges do not, and so keep the infinite values they start with.
 */
#include "engine/physics/PhysicsShapeKinds.h"

#include <utility>

#include "engine/physics/records/Chipmunk.h"

namespace engine {
namespace {

using namespace chipmunk;

// NaN fails the comparison with zero and infinity fails `isfinite`, while a radius of exactly zero
// passes. Where an offset has been added beforehand, a sum that overflows is caught here as well.
bool isSound(std::span<const Vec2> points, size_t fewest, float radius = 0) {
    return points.size() >= fewest && std::ranges::all_of(points, isFinite) && radius >= 0 && std::isfinite(radius);
}

// Without an offset this is a plain copy, which frees the shape from the lifetime of the caller's
// points.
std::vector<Vec2> shifted(std::span<const Vec2> points, const Vec2& offset = Vec2::ZERO) {
    std::vector<Vec2> moved(points.size());
    std::ranges::transform(points, moved.begin(), [&](const Vec2& point) { return point + offset; });
    return moved;
}

/// Clockwise from the bottom left.
std::vector<Vec2> cornersOf(const Size& size, const Vec2& center) {
    // A size of 4 by 2 about (10, 0) gives (8, -1), (8, 1), (12, 1), (12, -1).
    // `PhysicsShapeBox::getSize` depends on this order.
    const float x = size.width / 2;
    const float y = size.height / 2;
    const Vec2 corners[] = {{-x, -y}, {-x, y}, {x, y}, {x, -y}};
    return shifted(corners, center);
}

}  // namespace

// Solids

PhysicsShapeCircle* PhysicsShapeCircle::create(float radius, const PhysicsMaterial& material, const Vec2& offset) {
    const std::vector center{offset};
    return isSound(center, 1, radius) ? makeAutoreleased<PhysicsShapeCircle>(center, radius, material) : nullptr;
}

PhysicsShapeCircle::PhysicsShapeCircle(std::vector<Vec2> center, float radius, const PhysicsMaterial& material)
    : PhysicsShape(Type::Circle, std::move(center), radius, material) {
    // Called here and not in the base constructor, where the virtual `calculateDefaultMoment`
    // would still be the base's and answer zero.
    fill(calculateArea(radius));
}

float PhysicsShapeCircle::calculateArea(float radius) {
    return static_cast<float>(cpAreaForCircle(0, radius));
}

float PhysicsShapeCircle::calculateMoment(float mass, float radius, const Vec2& offset) {
    // The moment is taken about the body's origin, so the offset adds to it: mass 2, radius 3 and
    // offset (4, 0) give 2 * (9 / 2 + 16) = 41. Infinite mass skips the formula, which would give
    // NaN for a zero radius without offset.
    return mass == PHYSICS_INFINITY ? mass : static_cast<float>(cpMomentForCircle(mass, 0, radius, toVect(offset)));
}

PhysicsShapePolygon* PhysicsShapePolygon::create(std::span<const Vec2> points, const PhysicsMaterial& material,
                                                 const Vec2& offset) {
    const std::vector corners = shifted(points, offset);
    return isSound(corners, 3) ? makeAutoreleased<PhysicsShapePolygon>(Type::Polygon, corners, material) : nullptr;
}

PhysicsShapePolygon::PhysicsShapePolygon(Type type, std::vector<Vec2> points, const PhysicsMaterial& material)
    : PhysicsShape(type, std::move(points), 0, material) {
    // For a box this runs while the object is still only a polygon, which does no harm as long as
    // the box does not override `calculateDefaultMoment`.
    fill(calculateArea(getPoints()));
}

float PhysicsShapePolygon::calculateArea(std::span<const Vec2> points) {
    // The library signs the area by the winding of the points. Without the absolute value, one of
    // the two directions would give a negative area, and `setDensity` would then set no mass.
    return static_cast<float>(std::abs(cpAreaForPoly(static_cast<int>(points.size()), toVects(points).data(), 0)));
}

float PhysicsShapePolygon::calculateMoment(float mass, std::span<const Vec2> points, const Vec2& offset) {
    if (mass == PHYSICS_INFINITY) return mass;
    const int count = static_cast<int>(points.size());
    // The library divides by a sum that is zero when the points enclose nothing, so its result can
    // be infinite or undefined before `bounded` gets it.
    return static_cast<float>(bounded(cpMomentForPoly(mass, count, toVects(points).data(), toVect(offset), 0)));
}

PhysicsShapeBox* PhysicsShapeBox::create(const Size& size, const PhysicsMaterial& material, const Vec2& offset) {
    const std::vector corners = cornersOf(size, offset);
    // There are always four corners, so what can fail here is a size or offset that is not finite.
    return isSound(corners, 4) ? makeAutoreleased<PhysicsShapeBox>(corners, material) : nullptr;
}

PhysicsShapeBox::PhysicsShapeBox(std::vector<Vec2> corners, const PhysicsMaterial& material)
    : PhysicsShapePolygon(Type::Box, std::move(corners), material) {}

// Edges

PhysicsShapeEdgeSegment* PhysicsShapeEdgeSegment::create(const Vec2& a, const Vec2& b, const PhysicsMaterial& material,
                                                         float border) {
    const std::vector ends{a, b};
    return isSound(ends, 2, border) ? makeAutoreleased<PhysicsShapeEdgeSegment>(ends, border, material) : nullptr;
}

PhysicsShapeEdgeSegment::PhysicsShapeEdgeSegment(std::vector<Vec2> ends, float border, const PhysicsMaterial& material)
    : PhysicsShape(Type::EdgeSegment, std::move(ends), border, material) {}

PhysicsShapeEdgePolygon* PhysicsShapeEdgePolygon::create(std::span<const Vec2> points, const PhysicsMaterial& material,
                                                         float border) {
    // There is no offset to add, so the caller's points are tested before anything is copied.
    if (!isSound(points, 3, border)) return nullptr;
    return makeAutoreleased<PhysicsShapeEdgePolygon>(Type::EdgePolygon, shifted(points), border, material);
}

PhysicsShapeEdgePolygon::PhysicsShapeEdgePolygon(Type type, std::vector<Vec2> points, float border,
                                                 const PhysicsMaterial& material)
    : PhysicsShape(type, std::move(points), border, material) {}

PhysicsShapeEdgeBox* PhysicsShapeEdgeBox::create(const Size& size, const PhysicsMaterial& material, float border,
                                                 const Vec2& offset) {
    std::vector corners = cornersOf(size, offset);
    // For 4 by 2 about the origin the order becomes (-2, -1), (2, -1), (2, 1), (-2, 1).
    std::swap(corners[1], corners[3]);  // An outline runs counter-clockwise.
    return isSound(corners, 4, border) ? makeAutoreleased<PhysicsShapeEdgeBox>(corners, border, material) : nullptr;
}

PhysicsShapeEdgeBox::PhysicsShapeEdgeBox(std::vector<Vec2> corners, float border, const PhysicsMaterial& material)
    : PhysicsShapeEdgePolygon(Type::EdgeBox, std::move(corners), border, material) {}

PhysicsShapeEdgeChain* PhysicsShapeEdgeChain::create(std::span<const Vec2> points, const PhysicsMaterial& material,
                                                     float border) {
    // Two points are enough because a chain is given the form `Chain`, not the `Loop` of an edge
    // polygon.
    if (!isSound(points, 2, border)) return nullptr;
    return makeAutoreleased<PhysicsShapeEdgeChain>(shifted(points), border, material);
}

PhysicsShapeEdgeChain::PhysicsShapeEdgeChain(std::vector<Vec2> points, float border, const PhysicsMaterial& material)
    : PhysicsShape(Type::EdgeChain, std::move(points), border, material) {}

}  // namespace engine
