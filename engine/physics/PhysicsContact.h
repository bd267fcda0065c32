#pragma once

#include <array>
#include <optional>

#include "engine/events/EventCustom.h"
#include "engine/foundation/RefPtr.h"
#include "engine/math/Vec2.h"

struct cpArbiter;

namespace engine {

class PhysicsShape;

/// Where two shapes touch, in the world's coordinates.
struct PhysicsContactData {
    static constexpr int POINT_MAX = 4;

    std::array<Vec2, POINT_MAX> points;
    int count = 0;
    Vec2 normal;  ///< From shape A to shape B.
};

/// The event of two shapes that touch. One object serves every phase, from their meeting to their separation; kept
/// beyond that, it has no shapes.
class PhysicsContact : public EventCustom {
public:
    /// Scripts receive the numbers.
    enum class EventCode { None, Begin, PreSolve, PostSolve, Separate };

    static constexpr const char* kEventName = "PhysicsContactEvent";

    PhysicsContact(PhysicsShape& a, PhysicsShape& b, cpArbiter* arbiter);
    ~PhysicsContact() override;

    PhysicsShape* getShapeA() const { return _shapeA; }
    PhysicsShape* getShapeB() const { return _shapeB; }
    EventCode getEventCode() const { return _eventCode; }
    /// What the latest begin or pre-solve callback was shown, or null.
    const PhysicsContactData* getContactData() const { return _contactData ? &*_contactData : nullptr; }
    /// What the one before it was shown, or null.
    const PhysicsContactData* getPreContactData() const { return _preContactData ? &*_preContactData : nullptr; }

private:
    friend class EventListenerPhysicsContact;
    friend class PhysicsContactPostSolve;
    friend class PhysicsWorld;

    void captureContactData();
    /// -1 while the library has the pair the other way round than when they met, else 1.
    float getDirection() const;
    void end();

    RefPtr<PhysicsShape> _shapeA;
    RefPtr<PhysicsShape> _shapeB;
    cpArbiter* _arbiter;
    EventCode _eventCode = EventCode::None;
    bool _announcing = false;  ///< Only meanwhile are the arbiter's points there to be read.
    bool _accepted = true;
    std::optional<PhysicsContactData> _contactData;
    std::optional<PhysicsContactData> _preContactData;
};

/// What the solver has used for a contact. It lasts for one callback.
class PhysicsContactPostSolve {
public:
    explicit PhysicsContactPostSolve(const PhysicsContact& contact);
    PhysicsContactPostSolve(const PhysicsContactPostSolve&) = delete;
    PhysicsContactPostSolve& operator=(const PhysicsContactPostSolve&) = delete;
    ~PhysicsContactPostSolve();

    float getRestitution() const;
    float getFriction() const;
    Vec2 getSurfaceVelocity() const;

protected:
    cpArbiter* _arbiter;
    float _direction;
};

/// The same before the solver runs, when it can still be changed for this step.
class PhysicsContactPreSolve : public PhysicsContactPostSolve {
public:
    using PhysicsContactPostSolve::PhysicsContactPostSolve;

    void setRestitution(float restitution);
    void setFriction(float friction);
    void setSurfaceVelocity(const Vec2& velocity);
    /// Lets the shapes pass through each other until they separate.
    void ignore();
};

}  // namespace engine
