#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/physics/records/Chipmunk.h"
#include "engine/physics/records/SpaceMember.h"

namespace engine {

class PhysicsBodyRecord;
class PhysicsShape;

/// Owns the library shapes that one `PhysicsShape` is made of.
class PhysicsShapeRecord final : public SpaceMember {
public:
    /// What the points stand for: a centre, the corners of one solid, or those of a closed or an open run of segments.
    enum class Form { Circle, Polygon, Loop, Chain };

    /// `radius` is that of the circle, or half the thickness of the segments.
    PhysicsShapeRecord(PhysicsShape& owner, Form form, std::span<const Vec2> points, float radius);
    ~PhysicsShapeRecord() override;

    /// Null for a shape that has died and only waits to be taken out of its space.
    static PhysicsShape* ownerOf(const cpShape* part) { return static_cast<PhysicsShape*>(part->userData); }
    void disown();

    Form getForm() const { return _form; }
    std::span<cpShape* const> getParts() const { return _parts; }

    /// Takes effect with the next `moveTo`.
    void setBody(std::shared_ptr<PhysicsBodyRecord> body) { _wantedBody = std::move(body); }
    /// From the body's coordinates to the world's.
    cpTransform getTransform() const;

    /// Takes as many points as it was made with.
    void setGeometry(std::span<const Vec2> points, float radius);
    /// Neither is negative.
    void setSurface(float restitution, float friction);
    /// The library itself keeps apart the shapes of a negative group.
    void setGroup(int group);
    bool containsPoint(const Vec2& point) const;

private:
    void enter(cpSpace* space) override;
    void leave(cpSpace* space) override;
    bool mustLeaveFirst() const override { return _body != _wantedBody; }
    void refresh() override;

    Form _form;
    std::vector<cpShape*> _parts;
    std::shared_ptr<PhysicsBodyRecord> _body;
    std::shared_ptr<PhysicsBodyRecord> _wantedBody;
};

}  // namespace engine
