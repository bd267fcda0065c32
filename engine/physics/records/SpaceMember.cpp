/*
 * Brings a member to its wanted space by leaving, refreshing and entering in that order, where a
 * locked space ends the attempt and queues the member for another.
 */
#include "engine/physics/records/SpaceMember.h"

#include "engine/physics/records/PhysicsSpaceRecord.h"

namespace engine {

void SpaceMember::moveTo(PhysicsSpaceRecord* space) {
    _wanted = space;
    settle();
}

bool SpaceMember::settle() {
    // Leaving ends contacts, whose listeners may drop the owner or choose another space.
    const std::shared_ptr<SpaceMember> self = shared_from_this();
    if (_current && _current->isLocked()) {
        _current->enqueue(self);
        if (_wanted && _wanted != _current) _wanted->enqueue(self);
        return false;
    }
    if (_current && (_current != _wanted || mustLeaveFirst())) {
        leave(_current->get());
        // Cleared only after leave, so a listener that calls moveTo meanwhile still meets the
        // locked space and is queued.
        _current = nullptr;
    }
    refresh();
    if (_current || !_wanted) return true;
    if (_wanted->isLocked()) {
        _wanted->enqueue(self);
        return false;
    }
    _current = _wanted;
    enter(_current->get());
    return true;
}

}  // namespace engine
