/*
 * Drives the engine from a desktop window. A launch opens the window, gives the Director a view on
 * it and runs the application; after that, each refresh waits, delivers the window's events and
 * may turn the Director's loop once. The events arrive through this same object as listener, so a
 * quit or a pause can happen between the wait and the frame, which is why the running state is
 * asked for repeatedly.
 */
#include "app/AppController.h"

#include "engine/foundation/UserDefault.h"
#include "engine/main-loop/Application.h"
#include "engine/main-loop/Director.h"
#include "engine/main-loop/GLViewImpl.h"
#include "game/publisher-kit/ZAZovadude.h"

using engine::Director;

AppController::~AppController() {
    if (Director* director = Director::getExistingInstance()) {
        director->end();
        // runRefresh turns the loop no more by now, so the turn that follows end() is made here.
        director->mainLoop();
    }
}

bool AppController::launch(const engine::WindowSettings& settings, std::string& error) {
    // Comes before the window opens, because the next line reads these attributes back to create
    // the context.
    _application.initGLContextAttrs();
    _window = engine::Window::open(settings, engine::GLView::getGLContextAttrs(), error);
    if (!_window) return false;

    // Set before run(), so that the application finds a view and need not make its own.
    Director::getInstance()->setOpenGLView(engine::GLViewImpl::createWithWindow(_window));
    ZAZovadude::initEventWhendidFinishLaunching();
    _application.run();
    // The entry script may already have ended the game, and then there is nothing to resume.
    if (isRunning()) applicationDidBecomeActive();
    return true;
}

bool AppController::isRunning() const {
    // A script that goes on after the shutdown makes a new Director, which has no view and so nothing to show.
    const Director* director = Director::getExistingInstance();
    return !_quitRequested && _application.getDisplayLink().isRunning() && director && director->getOpenGLView();
}

bool AppController::runRefresh() {
    if (!isRunning()) return false;
    // The answer is kept until after the events, so input is delivered even when no frame is due.
    const bool frameIsDue = _application.getDisplayLink().waitForRefresh();
    _window->makeCurrent();
    _window->dispatchEvents(_input, *this);
    // Asked again because an event just dispatched may have requested a quit or ended the
    // Director.
    if (frameIsDue && isRunning()) Director::getInstance()->mainLoop();
    return isRunning();
}

void AppController::applicationDidBecomeActive() {
    ZAZovadude::initEventWhenDidBecomeActive();
    Director::getInstance()->resume();
}

void AppController::windowMinimized() {
    Director::getInstance()->pause();
    _application.applicationDidEnterBackground();
    // Flushed last, so that values stored by listeners to the background event are written too.
    engine::UserDefault::getInstance()->flush();
}

void AppController::windowRestored() {
    _application.applicationWillEnterForeground();
    applicationDidBecomeActive();
}

void AppController::windowLaidOut() {
    const engine::Size size = _window->getSizeInPixels();
    _application.applicationScreenSizeChanged(static_cast<int>(size.width), static_cast<int>(size.height));
    Director::getInstance()->drawScene();
}

void AppController::urlReceived(const std::string& url) {
    ZAZovadude::applicationForZAZovadude(url);
}

void AppController::memoryIsLow() {
    Director::getInstance()->purgeCachedData();
}
