/*
 * Converts between design points and frame pixels, and turns finger input into touch events.
 * Setting a design resolution derives the two scales and the viewport rectangle, then passes the
 * resulting size to the Director. Viewport and scissor calls go from points to pixels through
 * these values, and touches go the opposite way. Fingers are tracked in a fixed table of slots,
 * whose index serves as the touch's id from its beginning to its end.
 */
#include "engine/main-loop/GLView.h"

#include <algorithm>
#include <cmath>

#include "engine/events/EventDispatcher.h"
#include "engine/foundation/NumberCast.h"
#include "engine/main-loop/Director.h"
#include "engine/platform/GL.h"

namespace engine {
namespace {

GLContextAttrs contextAttrs;

bool isPositive(const Size& size) {
    return size.width > 0 && size.height > 0;
}

}  // namespace

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
    contextAttrs = attrs;
}

GLContextAttrs GLView::getGLContextAttrs() {
    return contextAttrs;
}

// The scales and the viewport stay as they were until setDesignResolutionSize is called, so that
// call has to follow a change of frame.
void GLView::setFrameSize(float width, float height) {
    _frameSize = _designSize = Size(width, height);
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width == 0 || height == 0) return;
    _designSize = Size(width, height);
    _policy = policy;
    updateDesignResolutionSize();
}

void GLView::updateDesignResolutionSize() {
    if (!isPositive(_frameSize) || !isPositive(_designSize)) return;

    _scaleX = _frameSize.width / _designSize.width;
    _scaleY = _frameSize.height / _designSize.height;
    // Take a frame of 1920 x 1080 and a design of 960 x 640, with scales 2 and 1.6875. COVER uses
    // 2, and the design's 1280 pixels of height overhang by 100 at each end. FIT uses 1.6875,
    // which leaves borders of 150 at the left and right.
    switch (_policy) {
        case ResolutionPolicy::COVER: _scaleX = _scaleY = std::max(_scaleX, _scaleY); break;
        case ResolutionPolicy::FIT: _scaleX = _scaleY = std::min(_scaleX, _scaleY); break;
        case ResolutionPolicy::MATCH_HEIGHT:
            _scaleX = _scaleY;
            // Rounded up so that the design never falls short of the frame: 1920 / 1.6875 = 1137.8
            // becomes 1138.
            _designSize.width = std::ceil(_frameSize.width / _scaleX);
            break;
        case ResolutionPolicy::MATCH_WIDTH:
            _scaleY = _scaleX;
            _designSize.height = std::ceil(_frameSize.height / _scaleY);
            break;
        default: break;
    }

    const Size size(_designSize.width * _scaleX, _designSize.height * _scaleY);
    const Size margin = (_frameSize - size) / 2;
    _viewport = Rect(Vec2(margin.width, margin.height), size);
    // Has to come last: the Director sets its viewport in this call, and for its own view that
    // reads the scales and the rectangle computed above.
    Director::getInstance()->designResolutionChanged(_designSize);
}

Rect GLView::getVisibleRect() const {
    return {getVisibleOrigin(), getVisibleSize()};
}

Size GLView::getVisibleSize() const {
    if (_policy != ResolutionPolicy::COVER) return _designSize;
    return {_frameSize.width / _scaleX, _frameSize.height / _scaleY};
}

Vec2 GLView::getVisibleOrigin() const {
    if (_policy != ResolutionPolicy::COVER) return {};
    // In the COVER example above, 540 of 640 points are visible, so the origin is at y = 50.
    const Size cropped = (_designSize - getVisibleSize()) / 2;
    return {cropped.width, cropped.height};
}

// The viewport's offset moves the position but not the size. The zoom comes last, since it scales
// the frame as a whole to the window.
std::array<int, 4> GLView::toPixels(float x, float y, float width, float height) const {
    const float zoom = getFrameZoomFactor();
    return {numberCast<int>((x * _scaleX + _viewport.origin.x) * zoom),
            numberCast<int>((y * _scaleY + _viewport.origin.y) * zoom), numberCast<int>(width * _scaleX * zoom),
            numberCast<int>(height * _scaleY * zoom)};
}

void GLView::setViewPortInPoints(float x, float y, float width, float height) {
    std::apply(glViewport, toPixels(x, y, width, height));
}

void GLView::setScissorInPoints(float x, float y, float width, float height) {
    std::apply(glScissor, toPixels(x, y, width, height));
}

bool GLView::isScissorEnabled() const {
    return glIsEnabled(GL_SCISSOR_TEST);
}

// Inverts toPixels from what GL holds, so the answer reflects whole pixels and can differ slightly
// from the points that were set.
Rect GLView::getScissorRect() const {
    GLfloat box[4] = {};
    glGetFloatv(GL_SCISSOR_BOX, box);
    const float zoom = getFrameZoomFactor();
    return {(box[0] / zoom - _viewport.origin.x) / _scaleX, (box[1] / zoom - _viewport.origin.y) / _scaleY,
            box[2] / zoom / _scaleX, box[3] / zoom / _scaleY};
}

// Touches

void GLView::handleTouchesBegin(std::span<const Finger> fingers) {
    handleTouches(EventTouch::EventCode::Began, fingers);
}

void GLView::handleTouchesMove(std::span<const Finger> fingers) {
    handleTouches(EventTouch::EventCode::Moved, fingers);
}

void GLView::handleTouchesEnd(std::span<const Finger> fingers) {
    handleTouches(EventTouch::EventCode::Ended, fingers);
}

void GLView::handleTouchesCancel(std::span<const Finger> fingers) {
    handleTouches(EventTouch::EventCode::Cancelled, fingers);
}

std::vector<Touch*> GLView::getAllTouches() const {
    std::vector<Touch*> touches;
    for (const TouchSlot& slot : _touches) {
        if (slot.touch) touches.push_back(slot.touch);
    }
    return touches;
}

// The test for a touch is needed because a freed slot keeps its old finger number.
GLView::TouchSlot* GLView::findSlot(std::intptr_t finger) {
    const auto found =
        std::ranges::find_if(_touches, [&](const TouchSlot& slot) { return slot.touch && slot.finger == finger; });
    return found != _touches.end() ? &*found : nullptr;
}

// Takes the lowest free slot, so ids are reused. Answers null when the table is full or the finger
// is already down.
GLView::TouchSlot* GLView::takeFreeSlot(std::intptr_t finger) {
    const auto free = std::ranges::find_if(_touches, [](const TouchSlot& slot) { return !slot.touch; });
    if (free == _touches.end() || findSlot(finger)) return nullptr;
    *free = {finger, makeRef<Touch>()};
    return &*free;
}

void GLView::handleTouches(EventTouch::EventCode code, std::span<const Finger> fingers) {
    std::vector<RefPtr<Touch>> touches;  // Keeps the ended ones alive through their event.
    for (const Finger& finger : fingers) {
        TouchSlot* slot = code == EventTouch::EventCode::Began ? takeFreeSlot(finger.id) : findSlot(finger.id);
        if (!slot) continue;
        slot->touch->setTouchInfo(static_cast<int>(slot - _touches.data()), (finger.x - _viewport.origin.x) / _scaleX,
                                  (finger.y - _viewport.origin.y) / _scaleY);
        touches.push_back(slot->touch);
        // The slot is free before the event goes out, so getAllTouches no longer lists an ended
        // touch while listeners run.
        if (EventTouch::isFinal(code)) slot->touch.reset();
    }
    if (touches.empty()) return;

    // Lives on the stack, so listeners must not keep a pointer to it after the dispatch.
    EventTouch event;
    event.setEventCode(code);
    event.setTouches({touches.begin(), touches.end()});
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

}  // namespace engine
