/*
 * Listens for contacts under one custom event name and hands each to the callback for its phase. A
 * callback hears a contact only if it is set and hitTest accepts the pair of shapes. The answers
 * to a begin and a pre-solve are left in the contact's _accepted, while the other two phases have
 * no answer. The filtered forms differ in hitTest and in what clone builds, and refer to bodies
 * and shapes weakly.
 */
#include "engine/physics/EventListenerPhysicsContact.h"

#include "engine/physics/PhysicsBody.h"

namespace engine {
namespace {

template <class T>
bool isSamePair(const T* a, const T* b, const WeakRef<T>& first, const WeakRef<T>& second) {
    // A contact can name the two in either order, so both are tried. The null checks keep a
    // missing object from matching an empty reference.
    return a && b && ((a == first && b == second) || (a == second && b == first));
}

/// Calls a copy, because a callback may replace itself.
template <class Callback, class... Arguments>
auto call(Callback callback, Arguments&... arguments) {
    return callback(arguments...);
}

}  // namespace

EventListenerPhysicsContact::EventListenerPhysicsContact() {
    init(PhysicsContact::kEventName, [this](EventCustom* event) {
        // A script can send a contact that it has kept, or any other event under this name.
        auto* contact = dynamic_cast<PhysicsContact*>(event);
        if (contact && contact->_announcing) route(*contact);
    });
}

bool EventListenerPhysicsContact::checkAvailable() const {
    return contactBeginCallback || contactPreSolveCallback || contactPostSolveCallback || contactSeparateCallback;
}

// Copies the callbacks only. The filter comes from clone, which builds the copy with the same
// bodies, shapes or group.
EventListenerPhysicsContact* EventListenerPhysicsContact::copyCallbacksTo(EventListenerPhysicsContact* copy) const {
    copy->contactBeginCallback = contactBeginCallback;
    copy->contactPreSolveCallback = contactPreSolveCallback;
    copy->contactPostSolveCallback = contactPostSolveCallback;
    copy->contactSeparateCallback = contactSeparateCallback;
    return copy;
}

void EventListenerPhysicsContact::route(PhysicsContact& contact) {
    using enum PhysicsContact::EventCode;
    // An empty callback ends the test before hitTest runs. The lambda is generic because the
    // callbacks differ in signature.
    const auto hears = [&](const auto& callback) {
        return callback && hitTest(contact.getShapeA(), contact.getShapeB());
    };
    // Every listener gives its verdict on a begin or a pre-solve, so the last one called decides, and one that does
    // not hear the pair lets it collide.
    switch (contact.getEventCode()) {
        case Begin:
            if (!hears(contactBeginCallback)) {
                contact._accepted = true;
                return;
            }
            // Captured only for a pair that is heard, and before the call, so that the callback
            // finds the data ready.
            contact.captureContactData();
            contact._accepted = call(contactBeginCallback, contact);
            return;
        case PreSolve: {
            if (!hears(contactPreSolveCallback)) {
                contact._accepted = true;
                return;
            }
            PhysicsContactPreSolve solve(contact);
            contact.captureContactData();
            contact._accepted = call(contactPreSolveCallback, contact, solve);
            return;
        }
        case PostSolve:
            if (hears(contactPostSolveCallback)) {
                // The contact is already solved in this phase, so the callback returns nothing and
                // _accepted stays as it was.
                const PhysicsContactPostSolve solve(contact);
                call(contactPostSolveCallback, contact, solve);
            }
            return;
        case Separate:
            if (hears(contactSeparateCallback)) call(contactSeparateCallback, contact);
            return;
        default: return;
    }
}

// The filtered forms

EventListenerPhysicsContactWithBodies* EventListenerPhysicsContactWithBodies::create(PhysicsBody* a, PhysicsBody* b) {
    return makeAutoreleased<EventListenerPhysicsContactWithBodies>(a, b);
}

EventListenerPhysicsContactWithBodies::EventListenerPhysicsContactWithBodies(PhysicsBody* a, PhysicsBody* b)
    : _bodyA(a), _bodyB(b) {}

bool EventListenerPhysicsContactWithBodies::hitTest(PhysicsShape* a, PhysicsShape* b) const {
    // The shapes are traced to their bodies, so it does not matter which shapes of the two bodies
    // touch. A shape without a body gives null and matches nothing.
    return a && b && isSamePair(a->getBody(), b->getBody(), _bodyA, _bodyB);
}

EventListenerPhysicsContactWithShapes* EventListenerPhysicsContactWithShapes::create(PhysicsShape* a, PhysicsShape* b) {
    return makeAutoreleased<EventListenerPhysicsContactWithShapes>(a, b);
}

EventListenerPhysicsContactWithShapes::EventListenerPhysicsContactWithShapes(PhysicsShape* a, PhysicsShape* b)
    : _shapeA(a), _shapeB(b) {}

bool EventListenerPhysicsContactWithShapes::hitTest(PhysicsShape* a, PhysicsShape* b) const {
    return isSamePair(a, b, _shapeA, _shapeB);
}

EventListenerPhysicsContactWithGroup* EventListenerPhysicsContactWithGroup::create(int group) {
    return makeAutoreleased<EventListenerPhysicsContactWithGroup>(group);
}

bool EventListenerPhysicsContactWithGroup::hitTest(PhysicsShape* a, PhysicsShape* b) const {
    // One shape in the group is enough: for group 3, a pair from groups 3 and 7 is heard, and one
    // from 5 and 7 is not.
    return a && b && (a->getGroup() == _group || b->getGroup() == _group);
}

}  // namespace engine
