#pragma once

#include <memory>

struct cpSpace;

namespace engine {

class PhysicsSpaceRecord;

/// Library objects that go in and out of spaces. A space refuses changes while it steps or answers a query, so a member
/// remembers where it should be, and catches up as soon as it may. Changes that undo each other meanwhile cancel out.
class SpaceMember : public std::enable_shared_from_this<SpaceMember> {
public:
    SpaceMember(const SpaceMember&) = delete;
    SpaceMember& operator=(const SpaceMember&) = delete;
    virtual ~SpaceMember() = default;

    /// Null for no space, which is where the owner sends it before letting go of it.
    void moveTo(PhysicsSpaceRecord* space);

    /// Carries out what is pending. False when a locked space was in the way: the member is then in its queue.
    bool settle();

protected:
    SpaceMember() = default;

private:
    virtual void enter(cpSpace* space) = 0;
    virtual void leave(cpSpace* space) = 0;
    /// Whether a pending change can only be made outside of any space.
    virtual bool mustLeaveFirst() const { return false; }
    /// Makes the pending changes other than coming and going.
    virtual void refresh() {}

    PhysicsSpaceRecord* _wanted = nullptr;
    PhysicsSpaceRecord* _current = nullptr;
};

}  // namespace engine
