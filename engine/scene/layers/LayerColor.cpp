#include "engine/scene/layers/LayerColor.h"

#include "engine/foundation/StringUtils.h"
#include "engine/main-loop/Director.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/programs/GLProgram.h"
#include "engine/renderer/programs/GLProgramState.h"

namespace engine {

LayerColor* LayerColor::create() {
    return makeInitialized<LayerColor>();
}

LayerColor* LayerColor::create(const Color4B& color) {
    return makeInitialized<LayerColor>([&](LayerColor& layer) { return layer.initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return makeInitialized<LayerColor>([&](LayerColor& layer) { return layer.initWithColor(color, width, height); });
}

LayerColor::LayerColor() {
    _command.func = [this] { onDraw(); };
}

bool LayerColor::init() {
    return initWithColor(Color4B());
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size& window = Director::getInstance()->getWinSize();
    return initWithColor(color, window.width, window.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    _displayedColor = _realColor = Color3B(color);
    _displayedOpacity = _realOpacity = color.a;
    updateColor();
    setContentSize({width, height});
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::kPositionColorNoMVP));
    return true;
}

std::string LayerColor::getDescription() const {
    return StringUtils::format("<LayerColor | Tag = %d>", _tag);
}

void LayerColor::updateColor() {
    _cornerColors.fill(Color4F(Color4B(_displayedColor, _displayedOpacity)));
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    if (!renderer) return;
    // The command keeps the layer's size and depth with the transform, as the visit saw them.
    Mat4 placed = transform;
    placed.translate(0, 0, _positionZ);
    placed.scale({_contentSize.width, _contentSize.height, 1});
    CustomCommand& command = renderer->commandFor(_command);
    command.init(_globalZOrder, placed);
    renderer->addCommand(&command);
}

void LayerColor::onDraw() {
    GLProgram* program = getGLProgram();
    if (!program || !program->isLinked()) return;
    // Placed as the command running this was given: the unit square, at the layer's size then.
    const Mat4& placed = CustomCommand::running()->getModelView();
    std::array<Vec3, 4> worldCorners;
    for (size_t i = 0; i < kCorners.size(); ++i) {
        const Vec4 corner = placed * Vec4(kCorners[i].x, kCorners[i].y, 0, 1);
        worldCorners[i] = Vec3(corner.x, corner.y, corner.z) / corner.w;
    }
    program->use();
    program->setUniformsForBuiltins(_modelViewTransform);

    GLStateCache::enableVertexAttribs(GLStateCache::kPosition | GLStateCache::kColor);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, worldCorners.data());
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, _cornerColors.data());
    GLStateCache::blendFunc(_blendFunc.src, _blendFunc.dst);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, kCorners.size());
    Renderer::countDrawCall(kCorners.size());
}

}  // namespace engine
