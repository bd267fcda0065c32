#pragma once

#include <memory>
#include <string>

#include "engine/main-loop/GLView.h"

namespace engine {

class Window;

/// The view over the platform's window. A process has one window, and so one GL context: the `create` functions open
/// it if need be and share it otherwise. They answer null when it cannot be opened.
class GLViewImpl : public GLView {
public:
    static GLViewImpl* createWithWindow(std::shared_ptr<Window> window);
    /// A frame of the rectangle's size, shown in a window that the zoom factor scales.
    static GLViewImpl* createWithRect(const std::string& name, const Rect& rect, float frameZoomFactor = 1);
    static GLViewImpl* createWithFullScreen(const std::string& name);
    static GLViewImpl* create(const std::string& name) { return createWithFullScreen(name); }

    explicit GLViewImpl(std::shared_ptr<Window> window);

    /// Stops the frames and lets go of the window.
    void end() override;
    bool isOpenGLReady() const override { return _window != nullptr; }
    void swapBuffers() override;
    void setIMEKeyboardState(bool open) override;
    bool setContentScaleFactor(float factor) override;
    float getContentScaleFactor() const override;
    bool isRetinaDisplay() const override { return getContentScaleFactor() == 2; }
    /// Scales the window, and what is drawn in it, but not the frame, when this is the director's view or the director
    /// has none. A factor that is not positive is ignored.
    void setFrameZoomFactor(float factor) override;
    float getFrameZoomFactor() const override { return _zoom; }

    /// Null after `end`.
    Window* getWindow() const { return _window.get(); }

private:
    std::shared_ptr<Window> _window;
    float _zoom = 1;
};

}  // namespace engine
