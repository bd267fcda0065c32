#include "engine/scene/clipping/ScissorClip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/main-loop/Director.h"
#include "engine/math/Vec4.h"
#include "engine/platform/GL.h"
#include "engine/renderer/Renderer.h"

namespace engine {
namespace {

using Box = std::array<GLint, 4>;  ///< x, y, width and height in pixels.

/// The scissor as a clip or a pass into another framebuffer found it.
struct Saved {
    bool enabled = false;
    Box box{};
};

/// Of the clips and passes open while the renderer draws, the innermost last.
std::vector<Saved> savedStates;

const Rect kWholeViewport(-1, -1, 2, 2);

void save() {
    Saved& saved = savedStates.emplace_back();
    saved.enabled = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glGetIntegerv(GL_SCISSOR_BOX, saved.box.data());
}

void restoreSaved() {
    if (savedStates.empty()) return;
    const Saved saved = savedStates.back();
    savedStates.pop_back();
    glScissor(saved.box[0], saved.box[1], saved.box[2], saved.box[3]);
    if (saved.enabled) {
        glEnable(GL_SCISSOR_TEST);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

/// Narrows a stretch of one axis to what it shares with another.
void intersect(GLint& start, GLint& length, GLint otherStart, GLint otherLength) {
    const int64_t end = std::min(int64_t{start} + length, int64_t{otherStart} + otherLength);
    start = std::max(start, otherStart);
    length = static_cast<GLint>(std::max<int64_t>(end - start, 0));
}

/// Rounds away the error of the projection, which would otherwise cost a whole pixel at an edge.
float onGrid(float pixels) {
    constexpr float kSteps = 1024;
    return std::round(pixels * kSteps) / kSteps;
}

/// The first pixel whose centre lies at or past an edge across the viewport, given in normalised device coordinates.
/// What lies beyond the viewport is not drawn anyway.
GLint pixelEdge(float edge, GLint start, GLint length) {
    const float within = std::fmax(-1.0f, std::fmin(1.0f, edge));
    return start + static_cast<GLint>(std::ceil(onGrid((within + 1) / 2 * static_cast<float>(length)) - 0.5f));
}

/// The pixels that a part of the viewport covers.
Box pixelsOf(const Rect& area, const Box& viewport) {
    const GLint left = pixelEdge(area.getMinX(), viewport[0], viewport[2]);
    const GLint bottom = pixelEdge(area.getMinY(), viewport[1], viewport[3]);
    return {left, bottom, std::max(pixelEdge(area.getMaxX(), viewport[0], viewport[2]) - left, 0),
            std::max(pixelEdge(area.getMaxY(), viewport[1], viewport[3]) - bottom, 0)};
}

/// The upright box, in normalised device coordinates, around a rectangle of the space that `modelView` places, as the
/// Director's projection shows it. A rectangle that reaches behind the eye takes the whole viewport.
Rect onViewport(const Rect& rect, const Mat4& modelView) {
    const Mat4 toClip = Director::getInstance()->getMatrix(MatrixStack::Projection) * modelView;
    Vec2 lowest(std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    Vec2 highest = -lowest;
    for (const Vec2& corner : {rect.origin, Vec2(rect.getMaxX(), rect.getMinY()), Vec2(rect.getMinX(), rect.getMaxY()),
                               Vec2(rect.getMaxX(), rect.getMaxY())}) {
        const Vec4 clip = toClip * Vec4(corner.x, corner.y, 0, 1);
        if (!(clip.w > 0)) return kWholeViewport;
        const Vec2 point(clip.x / clip.w, clip.y / clip.w);
        lowest.set(std::min(lowest.x, point.x), std::min(lowest.y, point.y));
        highest.set(std::max(highest.x, point.x), std::max(highest.y, point.y));
    }
    return {lowest, Size(highest.x - lowest.x, highest.y - lowest.y)};
}

void narrow(const Rect& area) {
    save();
    const Saved& outer = savedStates.back();
    Box viewport;
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    Box box = pixelsOf(area, viewport);
    if (outer.enabled) {
        intersect(box[0], box[2], outer.box[0], outer.box[2]);
        intersect(box[1], box[3], outer.box[1], outer.box[3]);
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(box[0], box[1], box[2], box[3]);
}

}  // namespace

ScissorClip::ScissorClip() {
    _narrow.func = [] { narrow(static_cast<const NarrowCommand&>(*CustomCommand::running()).area); };
    _restore.func = [] { restoreSaved(); };
}

void ScissorClip::begin(Renderer* renderer, float globalZOrder, const Rect& rect, const Mat4& modelView) {
    _globalZOrder = globalZOrder;
    NarrowCommand& command = renderer->commandFor(_narrow);
    command.init(globalZOrder);
    command.area = onViewport(rect, modelView);
    renderer->addCommand(&command);
}

void ScissorClip::end(Renderer* renderer) {
    CustomCommand& command = renderer->commandFor(_restore);
    command.init(_globalZOrder);
    renderer->addCommand(&command);
}

void ScissorClip::suspend() {
    save();
    glDisable(GL_SCISSOR_TEST);
}

void ScissorClip::resume() {
    restoreSaved();
}

}  // namespace engine
