/*
 * Implements the view on top of a platform window that several views may share. The create
 * functions reuse the current window or open one, and the constructor takes the frame size from
 * it. Once end has dropped the window, calls that need it do nothing, and the content scale reads
 * as 1.
 */
#include "engine/main-loop/GLViewImpl.h"

#include <cmath>

#include "engine/foundation/Log.h"
#include "engine/main-loop/Application.h"
#include "engine/main-loop/Director.h"
#include "engine/platform/Window.h"

namespace engine {
namespace {

GLViewImpl* createInSharedWindow(const WindowSettings& settings) {
    // An open window wins: the settings and the context attributes are then left unused.
    if (std::shared_ptr<Window> window = Window::getCurrent()) return GLViewImpl::createWithWindow(std::move(window));
    std::string error;
    std::shared_ptr<Window> window = Window::open(settings, GLView::getGLContextAttrs(), error);
    if (!window) log("%s", error.c_str());
    return GLViewImpl::createWithWindow(std::move(window));
}

}  // namespace

GLViewImpl* GLViewImpl::createWithWindow(std::shared_ptr<Window> window) {
    return window ? makeAutoreleased<GLViewImpl>(std::move(window)) : nullptr;
}

GLViewImpl* GLViewImpl::createWithRect(const std::string& name, const Rect& rect, float frameZoomFactor) {
    GLViewImpl* view = createInSharedWindow({.title = name, .size = rect.size});
    if (view) {
        // The frame size must be set before the zoom, which sizes the window from it. A 480 x 320
        // rectangle at content scale 2 gives a frame of 960 x 640, and a zoom of 0.5 then asks for
        // a window of 480 x 320 pixels.
        const Size pixels = rect.size * view->getContentScaleFactor();
        view->setFrameSize(pixels.width, pixels.height);
        view->setFrameZoomFactor(frameZoomFactor);
    }
    return view;
}

GLViewImpl* GLViewImpl::createWithFullScreen(const std::string& name) {
    return createInSharedWindow({.title = name, .fullScreen = true});
}

GLViewImpl::GLViewImpl(std::shared_ptr<Window> window) : _window(std::move(window)) {
    // Reads the member, as the parameter has been moved from. The window must not be null.
    const Size size = _window->getSizeInPixels();
    setFrameSize(size.width, size.height);
}

void GLViewImpl::end() {
    if (Application* application = Application::getInstance()) application->getDisplayLink().stopMainLoop();
    _window.reset();
}

void GLViewImpl::swapBuffers() {
    if (_window) _window->swapBuffers();
}

void GLViewImpl::setIMEKeyboardState(bool open) {
    if (_window) _window->setKeyboardOpen(open);
}

void GLViewImpl::setFrameZoomFactor(float factor) {
    // Written as a negation so that NaN is refused too.
    if (!(factor > 0) || !std::isfinite(factor)) return;
    _zoom = factor;
    // The window is the director's view's: another view that shares it keeps its factor without sizing it.
    Director* director = Director::getExistingInstance();
    const GLView* shown = director ? director->getOpenGLView() : nullptr;
    if (_window && (!shown || shown == this)) _window->setSizeInPixels(getFrameSize() * factor);
    if (shown == this) director->setViewport();
}

bool GLViewImpl::setContentScaleFactor(float factor) {
    // Overwrites the scales from the design resolution and leaves the viewport rectangle alone;
    // the next setDesignResolutionSize computes them afresh. getContentScaleFactor still answers
    // with the window's own factor.
    _scaleX = _scaleY = factor;
    if (_window) _window->setNeedsLayout();
    return true;
}

float GLViewImpl::getContentScaleFactor() const {
    return _window ? _window->getContentScaleFactor() : 1;
}

}  // namespace engine
