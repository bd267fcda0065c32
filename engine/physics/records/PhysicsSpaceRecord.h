#pragma once

#include <memory>
#include <vector>

#include "engine/physics/records/Chipmunk.h"

namespace engine {

class SpaceMember;

/// Owns a library space, and the queue of members that wait for it to be unlocked. Every member must have been sent
/// away before it is destroyed.
class PhysicsSpaceRecord {
public:
    PhysicsSpaceRecord() : _space(cpSpaceNew()) {}
    PhysicsSpaceRecord(const PhysicsSpaceRecord&) = delete;
    PhysicsSpaceRecord& operator=(const PhysicsSpaceRecord&) = delete;
    ~PhysicsSpaceRecord();

    cpSpace* get() const { return _space; }
    /// True during a step, a query and the removal of a shape.
    bool isLocked() const { return cpSpaceIsLocked(_space); }

    void enqueue(std::shared_ptr<SpaceMember> member) { _queue.push_back(std::move(member)); }
    void flushQueue();
    /// Nothing for a time that is not positive and finite.
    void step(float delta);

private:
    cpSpace* _space;
    std::vector<std::shared_ptr<SpaceMember>> _queue;
};

}  // namespace engine
