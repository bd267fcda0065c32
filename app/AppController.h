#pragma once

#include <memory>
#include <string>

#include "engine/main-loop/InputRouter.h"
#include "engine/platform/Window.h"

namespace engine {
class Application;
}

/// The outermost shell: opens the window, launches the application, turns the loop, and passes on what the desktop does
/// to the window. Minimising stands for going to the background, restoring for coming back.
class AppController : private engine::WindowListener {
public:
    explicit AppController(engine::Application& application) : _application(application) {}
    /// Shuts the Director down, unless it has ended by itself.
    ~AppController() override;

    /// On failure leaves a line for the user in `error`.
    bool launch(const engine::WindowSettings& settings, std::string& error);
    /// Sleeps until the next refresh, delivers input, and runs a frame if one is due. False once the game has ended.
    bool runRefresh();

private:
    void windowMinimized() override;
    void windowRestored() override;
    void windowLaidOut() override;
    void urlReceived(const std::string& url) override;
    void memoryIsLow() override;
    void quitRequested() override { _quitRequested = true; }

    void applicationDidBecomeActive();
    bool isRunning() const;

    engine::Application& _application;
    std::shared_ptr<engine::Window> _window;
    engine::InputRouter _input;
    bool _quitRequested = false;
};
