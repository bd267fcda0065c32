#include "engine/actions/composite/Speed.h"

namespace engine {

Speed* Speed::create(ActionInterval* action, float speed) {
    return action ? makeAutoreleased<Speed>(*action, speed) : nullptr;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (_inner) _inner->startWithTarget(target);
}

void Speed::stop() {
    if (_inner) _inner->stop();
    Action::stop();
}

void Speed::step(float dt) {
    // Held, because a callback inside it may replace it.
    if (const RefPtr<ActionInterval> inner = _inner) inner->step(dt * _speed);
}

}  // namespace engine
