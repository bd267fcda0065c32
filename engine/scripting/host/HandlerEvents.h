#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

/// What the value of a `ScriptEventData` points to in `LuaEngine::handleEvent`, by handler type. The assets manager's
/// types have an int there, and a custom listener the `EventCustom` itself.
namespace engine {

class Acceleration;
class Event;
class Ref;
class Touch;

/// Scroll and table views.
struct TableViewPayload {
    Ref* cell = nullptr;
    std::ptrdiff_t index = 0;
};

struct ArmatureMovement {
    Ref* armature = nullptr;
    int movementType = 0;
    std::string movementId;
};

struct ArmatureFrame {
    Ref* bone = nullptr;
    std::string eventName;
    int originFrameIndex = 0;
    int currentFrameIndex = 0;
};

/// The float is the progress of a load.
using ArmaturePayload = std::variant<ArmatureMovement, ArmatureFrame, float>;

struct AccelerationPayload {
    const Acceleration* reading = nullptr;
    Event* event = nullptr;
};

struct KeyboardPayload {
    int keyCode = 0;
    Event* event = nullptr;
};

struct TouchPayload {
    Touch* touch = nullptr;
    Event* event = nullptr;
};

struct TouchesPayload {
    const std::vector<Touch*>& touches;
    Event* event = nullptr;
};

struct MousePayload {
    Event* event = nullptr;
};

}  // namespace engine
