#pragma once

#include <functional>
#include <utility>

#include "engine/math/Mat4.h"
#include "engine/renderer/commands/RenderCommand.h"

namespace engine {

/// Runs a function at its place in the drawing order.
class CustomCommand : public RenderCommand {
public:
    CustomCommand() : RenderCommand(Type::Custom) {}

    void init(float globalOrder) { setGlobalOrder(globalOrder); }
    /// `init` for a function that draws with the model-view of the visit that queued the command, which it reads from
    /// the command that `running` names: a copy of the command keeps its own.
    void init(float globalOrder, const Mat4& modelView) {
        setGlobalOrder(globalOrder);
        _modelView = modelView;
    }
    const Mat4& getModelView() const { return _modelView; }

    void execute() const {
        if (!func) return;
        const Running running(*this);
        func();
    }
    /// The command whose function runs now; null outside one.
    static const CustomCommand* running() { return _running; }

    /// Capture no more than `this`: a larger capture, such as a matrix, allocates at every assignment.
    std::function<void()> func;

private:
    class Running {
    public:
        explicit Running(const CustomCommand& command) : _outer(std::exchange(_running, &command)) {}
        ~Running() { _running = _outer; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        const CustomCommand* _outer;
    };

    static inline const CustomCommand* _running = nullptr;
    Mat4 _modelView;
};

}  // namespace engine
