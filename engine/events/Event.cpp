/*
 * Stores the current target where Node is a complete type.
 */
#include "engine/events/Event.h"

#include "engine/scene/Node.h"

namespace engine {

void Event::setCurrentTarget(Node* target) {
    _currentTarget = target;
}

}  // namespace engine
