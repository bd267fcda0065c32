#pragma once

#include "engine/main-loop/Director.h"

namespace engine {

/// Pushes one of the Director's matrix stacks, and pops it at the end of the scope.
class ScopedMatrix {
public:
    explicit ScopedMatrix(MatrixStack stack) : _director(*Director::getInstance()), _stack(stack) {
        _director.pushMatrix(stack);
    }
    /// Also loads `matrix` as the new top.
    ScopedMatrix(MatrixStack stack, Mat4 matrix) : ScopedMatrix(stack) { _director.loadMatrix(stack, matrix); }
    ~ScopedMatrix() { _director.popMatrix(_stack); }

    ScopedMatrix(const ScopedMatrix&) = delete;
    ScopedMatrix& operator=(const ScopedMatrix&) = delete;

private:
    Director& _director;
    MatrixStack _stack;
};

}  // namespace engine
