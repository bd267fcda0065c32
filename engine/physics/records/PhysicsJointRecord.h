#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/physics/records/Chipmunk.h"
#include "engine/physics/records/SpaceMember.h"

namespace engine {

class PhysicsBodyRecord;

/// Owns the library constraints of one joint. A constraint that has no solution, such as a pivot between two immovable
/// bodies, sits out the steps for which that is so.
class PhysicsJointRecord final : public SpaceMember {
public:
    PhysicsJointRecord(std::shared_ptr<PhysicsBodyRecord> a, std::shared_ptr<PhysicsBodyRecord> b);
    ~PhysicsJointRecord() override;

    /// Adds what one of the library's constructors makes of the two bodies and the parameters.
    template <class Constructor, class... Parameters>
    void add(Constructor make, const Parameters&... parameters) {
        adopt(make(getBodyA(), getBodyB(), toLibrary(parameters)...));
    }

    cpBody* getBodyA() const;
    cpBody* getBodyB() const;
    std::span<cpConstraint* const> getConstraints() const { return _constraints; }

    // The properties of the first constraint, through the library's accessors.
    float get(cpFloat (*getter)(const cpConstraint*)) const { return static_cast<float>(getter(_constraints[0])); }
    Vec2 get(cpVect (*getter)(const cpConstraint*)) const { return chipmunk::toVec2(getter(_constraints[0])); }
    template <class Setter, class Value>
    void set(Setter setter, const Value& value) {
        wakeBodies();
        setter(_constraints[0], toLibrary(value));
    }

    /// Nothing for a negative force.
    void setMaxForce(float force);

private:
    static cpFloat toLibrary(cpFloat number) { return chipmunk::bounded(number); }
    static cpVect toLibrary(const Vec2& point) { return chipmunk::toVect(point); }

    void adopt(cpConstraint* constraint);
    void wakeBodies();
    void enter(cpSpace* space) override;
    void leave(cpSpace* space) override;

    std::shared_ptr<PhysicsBodyRecord> _a;
    std::shared_ptr<PhysicsBodyRecord> _b;
    std::vector<cpConstraint*> _constraints;
};

}  // namespace engine
