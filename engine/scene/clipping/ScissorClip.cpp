#include "engine/scene/clipping/ScissorClip.h"

#include <algorithm>
#include <cstdint>

#include "engine/main-loop/Director.h"
#include "engine/main-loop/GLView.h"
#include "engine/platform/GL.h"
#include "engine/renderer/Renderer.h"

namespace engine {
namespace {

/// Narrows a stretch of one axis to what it shares with another.
void intersect(int& start, int& length, int otherStart, int otherLength) {
    const int64_t end = std::min(int64_t{start} + length, int64_t{otherStart} + otherLength);
    start = std::max(start, otherStart);
    length = static_cast<int>(std::max<int64_t>(end - start, 0));
}

}  // namespace

ScissorClip::ScissorClip() {
    _before.func = [this] { narrow(); };
    _after.func = [this] { restore(); };
}

void ScissorClip::begin(Renderer* renderer, float globalZOrder, const Rect& rect) {
    _rect = rect;
    _globalZOrder = globalZOrder;
    _before.init(globalZOrder);
    renderer->addCommand(&_before);
}

void ScissorClip::end(Renderer* renderer) {
    _after.init(_globalZOrder);
    renderer->addCommand(&_after);
}

void ScissorClip::narrow() {
    _nested = glIsEnabled(GL_SCISSOR_TEST);
    glGetIntegerv(GL_SCISSOR_BOX, _outerBox.data());
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return;

    glEnable(GL_SCISSOR_TEST);
    view->setScissorInPoints(_rect.origin.x, _rect.origin.y, std::max(0.0f, _rect.size.width),
                             std::max(0.0f, _rect.size.height));
    if (!_nested) return;

    // In pixels, so that nothing is lost to rounding on the way back to points.
    Box box;
    glGetIntegerv(GL_SCISSOR_BOX, box.data());
    intersect(box[0], box[2], _outerBox[0], _outerBox[2]);
    intersect(box[1], box[3], _outerBox[1], _outerBox[3]);
    glScissor(box[0], box[1], box[2], box[3]);
}

void ScissorClip::restore() const {
    glScissor(_outerBox[0], _outerBox[1], _outerBox[2], _outerBox[3]);
    if (!_nested) glDisable(GL_SCISSOR_TEST);
}

}  // namespace engine
