/*
 * Holds a primitive with its material from `init` until `execute` draws them.
 */
#pragma once

#include "engine/renderer/buffers/Primitive.h"
#include "engine/renderer/commands/MaterialCommand.h"

namespace engine {

/// Draws one `Primitive`; never merged.
class PrimitiveCommand : public MaterialCommand {
public:
    PrimitiveCommand() : MaterialCommand(Type::Primitive) {}

    void init(float globalOrder, GLuint textureID, GLProgramState* programState, const BlendFunc& blendFunc,
              Primitive* primitive, const Mat4& modelView);
    void execute() const;

private:
    // Null until `init` gives one; `execute` then draws nothing.
    RefPtr<Primitive> _primitive;
};

}  // namespace engine
