/*
 * Declares the concrete shapes in two families: solids, which have an area and take their mass
 * from it, and edges, which have neither. Code makes them through `create`, which hands checked
 * points to a constructor. Offsets are already part of the stored points, so the getters derive
 * centres and sizes from those points. What they answer therefore follows the present scale, while
 * area, mass and moment do not.
 */
#pragma once

#include <span>

#include "engine/math/Size.h"
#include "engine/physics/PhysicsShape.h"

// Every `create` answers null for geometry that is not finite, a negative radius or border, and too few points: a
// polygon needs three and a chain two. The constructors check nothing. Edges are hollow and of infinite mass, and
// never meet other edges.

namespace engine {

// The centre is stored as the shape's only point, so a scale moves the offset along with the
// radius.
class PhysicsShapeCircle : public PhysicsShape {
public:
    static PhysicsShapeCircle* create(float radius, const PhysicsMaterial& material = kDefaultMaterial,
                                      const Vec2& offset = Vec2::ZERO);
    static float calculateArea(float radius);
    static float calculateMoment(float mass, float radius, const Vec2& offset = Vec2::ZERO);

    // `center` must hold one point: `getOffset` reads the first without looking whether there is
    // one.
    PhysicsShapeCircle(std::vector<Vec2> center, float radius, const PhysicsMaterial& material);

    using PhysicsShape::getRadius;
    Vec2 getOffset() const override { return getPoints().front(); }
    // Uses the present radius, so it can differ from `getMoment` after a scale. With mass 2 and no
    // offset, radius 1 gives 1, and at scale 2 it gives 4.
    float calculateDefaultMoment() const override { return calculateMoment(getMass(), getRadius(), getOffset()); }
};

/// Collides as the convex hull of its points, which may run either way round.
class PhysicsShapePolygon : public PhysicsShape {
public:
    static PhysicsShapePolygon* create(std::span<const Vec2> points, const PhysicsMaterial& material = kDefaultMaterial,
                                       const Vec2& offset = Vec2::ZERO);
    static float calculateArea(std::span<const Vec2> points);
    static float calculateMoment(float mass, std::span<const Vec2> points, const Vec2& offset = Vec2::ZERO);

    // `type` lets the box share this constructor and still report its own kind.
    PhysicsShapePolygon(Type type, std::vector<Vec2> points, const PhysicsMaterial& material);

    using PhysicsShape::getPoints;
    using PhysicsShape::getPointsCount;
    /// Zero for an index outside the points.
    Vec2 getPoint(int index) const { return index >= 0 && index < getPointsCount() ? getPoints()[index] : Vec2::ZERO; }
    // No offset is passed, because the points already contain it and it would count twice.
    float calculateDefaultMoment() const override { return calculateMoment(getMass(), getPoints()); }
};

class PhysicsShapeBox : public PhysicsShapePolygon {
public:
    static PhysicsShapeBox* create(const Size& size, const PhysicsMaterial& material = kDefaultMaterial,
                                   const Vec2& offset = Vec2::ZERO);

    PhysicsShapeBox(std::vector<Vec2> corners, const PhysicsMaterial& material);

    // Width is the side from corner 1 to 2, height the side from 0 to 1. This survives the
    // reversal of a mirrored box's points, since the sides then swap ends but keep their places in
    // the list.
    Size getSize() const { return {getPoint(1).distance(getPoint(2)), getPoint(0).distance(getPoint(1))}; }
    // A plain polygon does not override this and answers zero, even when it was created with an
    // offset.
    Vec2 getOffset() const override { return getCenter(); }
};

class PhysicsShapeEdgeSegment : public PhysicsShape {
public:
    static PhysicsShapeEdgeSegment* create(const Vec2& a, const Vec2& b,
                                           const PhysicsMaterial& material = kDefaultMaterial, float border = 1);

    PhysicsShapeEdgeSegment(std::vector<Vec2> ends, float border, const PhysicsMaterial& material);

    /// In the world's coordinates, unlike the points of other shapes.
    Vec2 getPointA() const { return toWorld(getPoints().front()); }
    // Follows the body as the record's transform has it, so the answer changes when the body
    // moves.
    Vec2 getPointB() const { return toWorld(getPoints().back()); }
};

class PhysicsShapeEdgePolygon : public PhysicsShape {
public:
    static PhysicsShapeEdgePolygon* create(std::span<const Vec2> points,
                                           const PhysicsMaterial& material = kDefaultMaterial, float border = 1);

    PhysicsShapeEdgePolygon(Type type, std::vector<Vec2> points, float border, const PhysicsMaterial& material);

    using PhysicsShape::getPoints;
    using PhysicsShape::getPointsCount;
};

// Its corners run the other way round from those of `PhysicsShapeBox`: here index 1 is the bottom
// right, not the top left.
class PhysicsShapeEdgeBox : public PhysicsShapeEdgePolygon {
public:
    static PhysicsShapeEdgeBox* create(const Size& size, const PhysicsMaterial& material = kDefaultMaterial,
                                       float border = 1, const Vec2& offset = Vec2::ZERO);

    PhysicsShapeEdgeBox(std::vector<Vec2> corners, float border, const PhysicsMaterial& material);

    // Also holds for a box of no width or height, whose centre is then the mean of its corners.
    Vec2 getOffset() const override { return getCenter(); }
};

class PhysicsShapeEdgeChain : public PhysicsShape {
public:
    static PhysicsShapeEdgeChain* create(std::span<const Vec2> points,
                                         const PhysicsMaterial& material = kDefaultMaterial, float border = 1);

    PhysicsShapeEdgeChain(std::vector<Vec2> points, float border, const PhysicsMaterial& material);

    using PhysicsShape::getPoints;
    using PhysicsShape::getPointsCount;
};

}  // namespace engine
