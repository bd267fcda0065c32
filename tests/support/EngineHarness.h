#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/main-loop/Director.h"
#include "engine/main-loop/InputRouter.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/platform/Window.h"
#include "tests/support/Frame.h"
#include "tests/support/Patience.h"
#include "tests/support/TemporaryFolder.h"

namespace engine::test {

/// A whole engine on a real off-screen GL context, with an empty scene running and a clock that moves only when told
/// to. Destroying it shuts the engine down. Tests derive from `EngineTest`; benchmarks make one of these.
class EngineHarness {
public:
    static constexpr float kFrameTime = 1.0f / 60;

    /// The projection is orthographic unless asked otherwise, so that a point is exactly a pixel.
    explicit EngineHarness(const Size& size = Size(480, 320),
                           Director::Projection projection = Director::Projection::Orthographic);
    ~EngineHarness();
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    Director& director() const { return *Director::getInstance(); }
    /// The running scene.
    Scene& scene() const { return *director().getRunningScene(); }
    GLView& view() const { return *director().getOpenGLView(); }
    Scheduler& scheduler() const { return *director().getScheduler(); }
    EventDispatcher& dispatcher() const { return *director().getEventDispatcher(); }

    /// An empty temporary folder that serves as the bundle. The writable folders are temporary too.
    const std::filesystem::path& bundlePath() const { return _bundle; }
    /// Writes a file into the bundle, with any folders it needs, and answers its full path.
    std::string writeFile(const std::string& name, std::string_view bytes) const;

    // Time. Every frame ends by emptying the autorelease pool: keep in a `RefPtr` what the scene does not hold.

    /// Runs one turn of the main loop, `dt` seconds after the last.
    void step(float dt = kFrameTime);
    /// Runs as many frames of `dt` as fit best into `seconds`.
    void advance(float seconds, float dt = kFrameTime);
    /// Runs frames until other threads have made `done` true. False when the tests' patience runs out first.
    bool stepUntil(const std::function<bool()>& done);

    /// Runs one frame, even one that the Director would have skipped, and answers its pixels.
    Frame drawFrame(float dt = kFrameTime);
    /// What the last frame and any GL calls since have left.
    Frame readPixels() const;

    // Input, delivered at once by the platform's own route. Points are in GL coordinates, as nodes see them.

    void touchDown(const Vec2& point, int finger = 0) { touch(FingerPhase::Began, point, finger); }
    void touchMove(const Vec2& point, int finger = 0) { touch(FingerPhase::Moved, point, finger); }
    void touchUp(const Vec2& point, int finger = 0) { touch(FingerPhase::Ended, point, finger); }
    void touchCancel(const Vec2& point, int finger = 0) { touch(FingerPhase::Cancelled, point, finger); }
    void tap(const Vec2& point);
    /// Presses, moves in equal steps with a frame after each, and lifts.
    void drag(const Vec2& from, const Vec2& to, int steps = 4);
    void typeText(std::string_view text);
    void pressBackspace();

private:
    void dispatchWindowEvents();
    void touch(FingerPhase phase, const Vec2& point, int finger);

    TemporaryFolder _root;
    std::filesystem::path _bundle;
    std::shared_ptr<Window> _window;
    InputRouter _input;
    double _now = 0;
};

}  // namespace engine::test
