#include "engine/scene/clipping/ScissorClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/main-loop/Director.h"
#include "engine/main-loop/GLView.h"
#include "engine/platform/GL.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Camera.h"

namespace engine {
namespace {

/// Narrows a stretch of one axis to what it shares with another.
void intersect(int& start, int& length, int otherStart, int otherLength) {
    const int64_t end = std::min(int64_t{start} + length, int64_t{otherStart} + otherLength);
    start = std::max(start, otherStart);
    length = static_cast<int>(std::max<int64_t>(end - start, 0));
}

/// Rounds away the error of the projection, which would otherwise cost a whole pixel where the scissor truncates.
float onGrid(float points) {
    constexpr float kSteps = 1024;
    return std::round(points * kSteps) / kSteps;
}

/// The upright window rectangle, in points, around a world rectangle as the camera shows it. A rectangle that reaches
/// behind the camera covers the whole window.
Rect throughCamera(const Rect& world, const Camera& camera) {
    const Mat4 worldToClip = camera.getWorldToClipMatrix();
    const Size window = Director::getInstance()->getWinSize();
    Vec2 lowest(std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    Vec2 highest = -lowest;
    for (const Vec2& corner : {world.origin, Vec2(world.getMaxX(), world.getMinY()),
                               Vec2(world.getMinX(), world.getMaxY()), Vec2(world.getMaxX(), world.getMaxY())}) {
        const Vec4 clip = worldToClip * Vec4(corner.x, corner.y, 0, 1);
        if (!(clip.w > 0)) return {Vec2::ZERO, window};
        const Vec2 point(onGrid((clip.x / clip.w + 1) / 2 * window.width),
                         onGrid((clip.y / clip.w + 1) / 2 * window.height));
        lowest.set(std::min(lowest.x, point.x), std::min(lowest.y, point.y));
        highest.set(std::max(highest.x, point.x), std::max(highest.y, point.y));
    }
    return {lowest, Size(highest.x - lowest.x, highest.y - lowest.y)};
}

/// Where the visiting camera shows a world rectangle. A camera that the Director's projection alone does not describe
/// shows it elsewhere.
Rect onWindow(const Rect& world) {
    const Camera* camera = Camera::getVisitingCamera();
    return camera && !camera->isInDefaultPlace() ? throughCamera(world, *camera) : world;
}

}  // namespace

ScissorClip::ScissorClip() {
    _before.func = [this] { narrow(); };
    _after.func = [this] { restore(); };
}

void ScissorClip::begin(Renderer* renderer, float globalZOrder, const Rect& rect) {
    _rect = onWindow(rect);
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
