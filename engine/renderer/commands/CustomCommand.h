#pragma once

#include <functional>

#include "engine/renderer/commands/RenderCommand.h"

namespace engine {

/// Runs a function at its place in the drawing order.
class CustomCommand : public RenderCommand {
public:
    CustomCommand() : RenderCommand(Type::Custom) {}

    void init(float globalOrder) { setGlobalOrder(globalOrder); }

    void execute() const {
        if (func) func();
    }

    /// Capture no more than `this`: a larger capture, such as a matrix, allocates at every assignment.
    std::function<void()> func;
};

}  // namespace engine
