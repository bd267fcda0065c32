#pragma once

#include <memory>
#include <string>

#include "engine/math/Size.h"
#include "engine/platform/GLContextAttrs.h"
#include "engine/platform/Input.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowSettings {
    std::string title;
    Size size{960, 640};
    bool fullScreen = false;
};

/// Hears what the desktop does to the window.
class WindowListener {
public:
    virtual ~WindowListener() = default;

    /// These two always alternate.
    virtual void windowMinimized() {}
    virtual void windowRestored() {}
    /// The surface has changed, and should be drawn again at once.
    virtual void windowLaidOut() {}
    /// Another program has dropped text or a link on the window.
    virtual void urlReceived(const std::string& /*url*/) {}
    virtual void memoryIsLow() {}
    /// The window's close button, SIGINT or SIGTERM.
    virtual void quitRequested() {}
};

/// The window, with its OpenGL ES 2.0 context. The mouse stands in for a finger; keys feed only the text input.
class Window {
public:
    /// Leaves the new context current. On failure answers null, with a line for the user in `error`.
    static std::shared_ptr<Window> open(const WindowSettings& settings, const GLContextAttrs& attrs,
                                        std::string& error);
    /// The window opened last, while it lives.
    static std::shared_ptr<Window> getCurrent();

    /// Takes over the window and the context.
    Window(SDL_Window* window, void* context) : _window(window), _context(context) {}
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void makeCurrent();
    void swapBuffers();
    Size getSizeInPixels() const;
    /// Asks the desktop for a window of that many pixels; listeners hear of the change.
    void setSizeInPixels(const Size& size);
    /// Pixels for each of the desktop's units.
    float getContentScaleFactor() const;

    /// Listeners hear of these two from the next `dispatchEvents`.
    void setNeedsLayout() { _needsLayout = true; }
    void setKeyboardOpen(bool open) { _keyboardWanted = open; }
    bool isKeyboardShown() const { return _keyboardShown; }

    /// Delivers everything that has happened since the last call, without waiting.
    void dispatchEvents(InputListener& input, WindowListener& listener);

private:
    void updateKeyboard(InputListener& input);
    void dispatchWindowEvent(const SDL_Event& event, WindowListener& listener);
    void dispatchPointerEvent(const SDL_Event& event, InputListener& input);
    void dispatchTextEvent(const SDL_Event& event, InputListener& input);
    void dispatchFinger(FingerPhase phase, const Finger& finger, InputListener& input);

    SDL_Window* _window;
    void* _context;
    bool _minimized = false;
    bool _needsLayout = false;
    bool _keyboardWanted = false;
    bool _keyboardShown = false;
    bool _composing = false;
};

}  // namespace engine
