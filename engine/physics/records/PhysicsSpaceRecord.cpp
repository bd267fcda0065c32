#include "engine/physics/records/PhysicsSpaceRecord.h"

#include <utility>

#include "engine/physics/records/SpaceMember.h"

namespace engine {

PhysicsSpaceRecord::~PhysicsSpaceRecord() {
    flushQueue();
    cpSpaceFree(_space);
}

void PhysicsSpaceRecord::flushQueue() {
    // Settling can queue more. What another, locked space holds back stays for the next time.
    for (bool progress = true; progress && !_queue.empty();) {
        progress = false;
        for (const std::shared_ptr<SpaceMember>& member : std::exchange(_queue, {})) {
            progress |= member->settle();
        }
    }
}

void PhysicsSpaceRecord::step(float delta) {
    if (delta > 0 && std::isfinite(delta)) cpSpaceStep(_space, delta);
}

}  // namespace engine
