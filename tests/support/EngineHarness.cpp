/*
 * Runs the engine on an off-screen window under a test's control. The constructor clears away what
 * an earlier engine left, points the folders at temporary ones, opens the window and runs a first
 * frame. Time is _now, which step() raises and the Director reads through its clock. Touches and
 * keys enter through _input, after the window's waiting events, and each step dispatches such
 * events too.
 */
#include "tests/support/EngineHarness.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "engine/foundation/AutoreleasePool.h"
#include "engine/foundation/FileUtils.h"
#include "engine/foundation/UserDefault.h"
#include "engine/foundation/files/AppFolders.h"
#include "engine/main-loop/GLViewImpl.h"
#include "engine/platform/Window.h"
#include "engine/scene/Scene.h"

namespace engine::test {
namespace {

std::shared_ptr<Window> openOffScreen(const Size& size) {
    // Set before the window opens, since SDL reads them as it starts; true replaces a value that
    // is already there.
    setenv("SDL_VIDEODRIVER", "offscreen", true);
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", true);
    std::string error;
    std::shared_ptr<Window> window = Window::open({.title = "test", .size = size}, {8, 8, 8, 8, 24, 8}, error);
    if (!window) throw std::runtime_error(error);
    return window;
}

void shutDownDirector() {
    if (Director* director = Director::getExistingInstance()) {
        director->end();
        director->mainLoop();
    }
}

}  // namespace

EngineHarness::EngineHarness(const Size& size, Director::Projection projection) : _bundle(_root.path() / "bundle") {
    // Earlier tests of this process may have left these behind, with other folders in mind.
    shutDownDirector();
    UserDefault::destroyInstance();
    FileUtils::destroyInstance();
    std::filesystem::create_directory(_bundle);
    AppFolders::setCurrent(AppFolders::below(_root.path(), _bundle));

    _window = openOffScreen(size);
    // The clock refers to this harness, so the Director must be shut down before the harness is
    // gone; the destructor sees to it.
    director().setClock([this] { return _now; });
    director().setOpenGLView(GLViewImpl::createWithWindow(_window));
    director().setProjection(projection);
    director().runWithScene(Scene::create());
    director().setNextDeltaTimeZero(false);
    step();
}

EngineHarness::~EngineHarness() {
    // The members still exist here, so the Director ends, and the pool lets go, before the harness
    // gives up its window.
    shutDownDirector();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

std::string EngineHarness::writeFile(const std::string& name, std::string_view bytes) const {
    const std::filesystem::path path = _bundle / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

void EngineHarness::step(float dt) {
    _now += dt;
    dispatchWindowEvents();
    director().mainLoop();
}

void EngineHarness::advance(float seconds, float dt) {
    // Whole frames are counted beforehand, so rounding errors cannot add one: 0.1 seconds at 1/60
    // make 6.
    for (long frames = std::lround(seconds / dt); frames > 0; --frames) {
        step(dt);
    }
}

bool EngineHarness::stepUntil(const std::function<bool()>& done) {
    // Patience is measured in real time, since _now moves only by steps. A condition that holds at
    // once runs no frame.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        step();
    }
    return true;
}

Frame EngineHarness::drawFrame(float dt) {
    director().setNextDeltaTimeZero(false);
    step(dt);
    return readPixels();
}

Frame EngineHarness::readPixels() const {
    const Size size = _window->getSizeInPixels();
    return Frame::read(static_cast<int>(size.width), static_cast<int>(size.height));
}

void EngineHarness::dispatchWindowEvents() {
    WindowListener nobody;
    _window->dispatchEvents(_input, nobody);
}

void EngineHarness::touch(FingerPhase phase, const Vec2& point, int finger) {
    dispatchWindowEvents();
    const Vec2 inView = director().convertToUI(point);
    const Vec2 origin = view().getViewPortRect().origin;
    const float zoom = view().getFrameZoomFactor();
    // From the view to the window: x = 100 with scale 2, origin 10 and zoom 1 becomes 210.
    _input.fingerChanged(phase, {finger, (inView.x * view().getScaleX() + origin.x) * zoom,
                                 (inView.y * view().getScaleY() + origin.y) * zoom});
}

void EngineHarness::tap(const Vec2& point) {
    touchDown(point);
    touchUp(point);
}

void EngineHarness::drag(const Vec2& from, const Vec2& to, int steps) {
    touchDown(from);
    for (int i = 1; i <= steps; ++i) {
        // From 0 to 100 in 4 steps the finger moves to 25, 50, 75 and 100, so it lifts where it
        // already is.
        touchMove(from + (to - from) * (static_cast<float>(i) / steps));
        step();
    }
    touchUp(to);
}

void EngineHarness::typeText(std::string_view text) {
    dispatchWindowEvents();
    _input.insertText(text);
}

void EngineHarness::pressBackspace() {
    dispatchWindowEvents();
    _input.deleteBackward();
}

}  // namespace engine::test
