#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/foundation/Ref.h"
#include "engine/math/Vec2.h"
#include "engine/physics/PhysicsMaterial.h"

namespace engine {

class PhysicsBody;
class PhysicsShapeRecord;

/// One collision shape of a body; PhysicsShapeKinds.h has the kinds. Setters ignore negative and undefined numbers.
class PhysicsShape : public Ref {
public:
    /// Scripts receive the numbers.
    enum class Type { Circle = 1, Box, Polygon, EdgeSegment, EdgeBox, EdgePolygon, EdgeChain };

    static constexpr int kAllBits = -1;

    /// Moves the points so that their centroid is `center`.
    static void recenterPoints(std::span<Vec2> points, const Vec2& center = Vec2::ZERO);
    /// The centroid, or the mean of points that enclose nothing.
    static Vec2 getPolyonCenter(std::span<const Vec2> points);

    ~PhysicsShape() override;

    Type getType() const { return _type; }
    PhysicsBody* getBody() const { return _body; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

    float getArea() const { return _area; }
    float getMass() const { return _mass; }
    void setMass(float mass);
    float getMoment() const { return _moment; }
    void setMoment(float moment);
    virtual float calculateDefaultMoment() const { return 0; }

    const PhysicsMaterial& getMaterial() const { return _material; }
    void setMaterial(const PhysicsMaterial& material);
    float getDensity() const { return _material.density; }
    /// Also sets the mass of a shape that has an area.
    void setDensity(float density);
    float getRestitution() const { return _material.restitution; }
    void setRestitution(float restitution);
    float getFriction() const { return _material.friction; }
    void setFriction(float friction);

    /// Two shapes collide when the category of each is in the other's collision mask, and their contact is reported
    /// when it is in the other's contact-test mask.
    int getCategoryBitmask() const { return _categoryBitmask; }
    void setCategoryBitmask(int mask) { _categoryBitmask = mask; }
    int getCollisionBitmask() const { return _collisionBitmask; }
    void setCollisionBitmask(int mask) { _collisionBitmask = mask; }
    int getContactTestBitmask() const { return _contactTestBitmask; }
    void setContactTestBitmask(int mask) { _contactTestBitmask = mask; }
    /// Whatever the masks say, shapes of one positive group collide and shapes of one negative group never meet.
    int getGroup() const { return _group; }
    void setGroup(int group);

    virtual Vec2 getOffset() const { return Vec2::ZERO; }
    Vec2 getCenter() const { return getPolyonCenter(_points); }
    /// The point is in the world's coordinates.
    bool containsPoint(const Vec2& point) const;

    /// A scale takes effect after the next step, and leaves area, mass and moment as they are. A circle stays round.
    void setScale(float x, float y);
    void setScale(float scale) { setScale(scale, scale); }
    void setScaleX(float x) { setScale(x, _wantedScale.y); }
    void setScaleY(float y) { setScale(_type == Type::Circle ? y : _wantedScale.x, y); }

protected:
    /// The points are in the body's coordinates; a circle has one, its centre. `radius` is a circle's, or the border of
    /// an edge. A solid shape goes on to call `fill`.
    PhysicsShape(Type type, std::vector<Vec2> points, float radius, const PhysicsMaterial& material);

    /// Gives the shape its area, and the mass and moment that follow from it.
    void fill(float area);
    /// At the present scale.
    const std::vector<Vec2>& getPoints() const { return _points; }
    int getPointsCount() const { return static_cast<int>(_points.size()); }
    float getRadius() const { return _type == Type::Circle ? _radius * std::abs(_scale.x) : _radius; }
    Vec2 toWorld(const Vec2& local) const;

private:
    friend class PhysicsBody;
    friend class PhysicsDebugDraw;

    /// Takes the library's shapes to wherever the body is now. That can end contacts, and so call listeners.
    void followBody();
    void leaveSpace();
    void applyScale();
    void applySurface();

    PhysicsBody* _body = nullptr;
    Type _type;
    std::vector<Vec2> _unscaledPoints;
    std::vector<Vec2> _points;
    float _radius;  ///< Unscaled.
    Vec2 _scale{1, 1};
    Vec2 _wantedScale{1, 1};
    std::shared_ptr<PhysicsShapeRecord> _record;

    float _area = 0;
    float _mass = PHYSICS_INFINITY;
    float _moment = PHYSICS_INFINITY;
    PhysicsMaterial _material;
    int _tag = 0;
    int _categoryBitmask = kAllBits;
    int _collisionBitmask = kAllBits;
    int _contactTestBitmask = 0;
    int _group = 0;
};

}  // namespace engine
