// A label whose program a caller has chosen draws as any node would: by a command of its own, with its letters in its
// own space and its transform as the model-view. Kept out of the batched path, whose queueing stays inlined.

#include <algorithm>

#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/programs/GLProgram.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/text/Label.h"

namespace engine {

void Label::queueCustomDraw(Renderer* renderer, const Mat4& transform) {
    updateQuadsFromRects();
    for (const auto& [index, letter] : _letterSprites) {
        if (letter.sprite->getBatchNode()) letter.sprite->updateTransform();
    }
    if (!_customDraw) {
        _customDraw = std::make_unique<CustomDraw>();
        _customDraw->func = [this] { onDraw(static_cast<const CustomDraw&>(*CustomCommand::running())); };
    }
    CustomDraw& command = renderer->commandFor(*_customDraw);
    command.init(_globalZOrder, transform);
    command.shadowTransform = _shadow.transform;
    renderer->addCommand(&command);
}

void Label::onDraw(const CustomDraw& command) {
    if (_extraPages.empty() && (!_textureAtlas || _textureAtlas->getTotalQuads() == 0)) return;
    GLProgramState* state = getGLProgramState();
    GLProgram* program = state ? state->getGLProgram() : nullptr;
    if (!program || !program->isLinked()) return;
    const Mat4& transform = command.getModelView();
    state->apply(transform);
    GLStateCache::blendFunc(_blendFunc.src, _blendFunc.dst);
    for (const auto& [location, color] : colorUniforms(*program)) {
        const Color4F value(color);
        program->setUniformLocationWith4f(location, value.r, value.g, value.b, value.a);
    }
    if (_shadowEnabled) {
        // The quads in the shadow's colour stand in for the letters' own for one draw, so that tinted letters keep
        // their colours.
        colorShadowQuads();
        swapShadowQuads();
        program->setUniformsForBuiltins(command.shadowTransform);
        drawPages();
        swapShadowQuads();
        program->setUniformsForBuiltins(transform);
    }
    drawPages();
}

void Label::swapShadowQuads() {
    auto shadow = _shadowQuads.begin();
    for (size_t page = 0; page < pageCount(); ++page) {
        const std::span quads = pageQuads(page);
        shadow = std::swap_ranges(quads.begin(), quads.end(), shadow);
    }
}

void Label::drawPages() {
    for (size_t page = 0; page < pageCount(); ++page) {
        pageNode(page)->getTextureAtlas()->drawQuads();
    }
}

}  // namespace engine
