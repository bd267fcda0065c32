#include "engine/events/Touch.h"

namespace engine {

void Touch::setTouchInfo(int id, float x, float y) {
    _id = id;
    if (!hasStarted()) moveTo(Vec2(x, y));  // So that the previous point is the start too.
    moveTo(Vec2(x, y));
}

}  // namespace engine
