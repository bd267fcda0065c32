/*
 * Draws a single primitive on its own: `init` stores order, material, model-view and primitive,
 * and `execute` applies the material before drawing.
 */
#include "engine/renderer/commands/PrimitiveCommand.h"

#include "engine/renderer/Renderer.h"

namespace engine {

void PrimitiveCommand::init(float globalOrder, GLuint textureID, GLProgramState* programState,
                            const BlendFunc& blendFunc, Primitive* primitive, const Mat4& modelView) {
    setGlobalOrder(globalOrder);
    setMaterial(textureID, programState, blendFunc);
    setModelView(modelView);
    _primitive = primitive;
}

void PrimitiveCommand::execute() const {
    // Leaving before `useMaterial` keeps an empty command out of the draw statistics too.
    if (!_primitive || _primitive->getCount() <= 0 || !isDrawable()) return;
    useMaterial();
    _primitive->draw();
    Renderer::countDrawCall(_primitive->getCount());
}

}  // namespace engine
