/*
 * Builds plain components and keeps the owning node as a weak reference.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Node.h"

namespace engine {

Component* Component::create() {
    return makeInitialized<Component>();
}

void Component::setOwner(Node* owner) {
    _owner = owner;
}

}  // namespace engine
