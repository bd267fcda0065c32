/*
 * Declares a render command that keeps references to its program and atlas, so both live until it
 * has been executed or filled again.
 */
#pragma once

#include "engine/foundation/RefPtr.h"
#include "engine/math/BlendFunc.h"
#include "engine/math/Mat4.h"
#include "engine/platform/GL.h"
#include "engine/renderer/commands/RenderCommand.h"

namespace engine {

class GLProgram;
class TextureAtlas;

/// Draws every quad of one atlas.
class BatchCommand : public RenderCommand {
public:
    BatchCommand();
    // Defined in the source file, where the types that the RefPtr members release are complete.
    ~BatchCommand() override;

    void init(float globalOrder, GLProgram* program, const BlendFunc& blendFunc, TextureAtlas* atlas,
              const Mat4& modelView);
    void execute() const;

private:
    RefPtr<GLProgram> _program;
    RefPtr<TextureAtlas> _atlas;
    BlendFunc _blendFunc = BlendFunc::DISABLE;
    Mat4 _modelView;
};

}  // namespace engine
