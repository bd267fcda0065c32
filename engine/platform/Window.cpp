#include "engine/platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "engine/foundation/NumberCast.h"
#include "engine/platform/Accelerometer.h"

#ifdef __SANITIZE_ADDRESS__
// Here, so that they reach every program that opens a window: the client as well as the tests.

/// Mesa and fontconfig keep caches until the process ends, and libdbus keeps what it read while video started and
/// looked for a session bus, which an X display without one (a CI runner, Xvfb) leaves unanswered. Nothing of our own
/// belongs in this list.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:_dri.so\nleak:libEGL_mesa\nleak:libfontconfig\nleak:libdbus-1.so\n";
}

extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}

/// The sanitizer guesses the size of a loaded driver's thread-local block from its address. Now and then it guesses
/// wrong, and the leak check at exit crashes.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif

#ifdef __SANITIZE_THREAD__
/// Pango matches fonts on a thread of its own and hands the answer back through glib's futex locks, which the
/// sanitizer cannot see. Nothing of our own belongs in this list either.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libpango-1.0.so\nrace:libpangoft2-1.0.so\nrace:libglib-2.0.so\nrace:libfontconfig.so\n";
}
#endif

namespace engine {
namespace {

constexpr std::intptr_t kMouseFinger = -1;

std::weak_ptr<Window> currentWindow;

void requestContext(const GLContextAttrs& attrs) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
}

/// Video and the GL driver stay loaded until the process ends, because function addresses are remembered.
bool startVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Unless the environment names a driver, only those that show something: SDL would fall back to drawing off-screen.
    // Wayland is left out where it cannot work, because it would print a complaint of its own.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, SDL_getenv("XDG_RUNTIME_DIR") ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SDL_SetError("there is no display (%s)", std::string(SDL_GetError()).c_str());
        return false;
    }
    requestContext({});
    return SDL_GL_LoadLibrary(nullptr) == 0;
}

SDL_Window* createWindow(const WindowSettings& settings, const GLContextAttrs& attrs) {
    if (!startVideo()) return nullptr;
    requestContext(attrs);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    return SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            numberCast<int>(settings.size.width), numberCast<int>(settings.size.height), flags);
}

}  // namespace

std::shared_ptr<Window> Window::open(const WindowSettings& settings, const GLContextAttrs& attrs, std::string& error) {
    SDL_Window* handle = createWindow(settings, attrs);
    SDL_GLContext context = handle ? SDL_GL_CreateContext(handle) : nullptr;
    if (!context) {
        error = std::string("cannot open a window with OpenGL ES 2.0: ") + SDL_GetError();
        if (handle) SDL_DestroyWindow(handle);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(1);
    SDL_StopTextInput();

    auto window = std::make_shared<Window>(handle, context);
    currentWindow = window;
    return window;
}

std::shared_ptr<Window> Window::getCurrent() {
    return currentWindow.lock();
}

Window::~Window() {
    SDL_GL_DeleteContext(_context);
    SDL_DestroyWindow(_window);
}

void Window::makeCurrent() {
    SDL_GL_MakeCurrent(_window, _context);
}

void Window::swapBuffers() {
    SDL_GL_SwapWindow(_window);
}

Size Window::getSizeInPixels() const {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(_window, &width, &height);
    return Size(width, height);
}

void Window::setSizeInPixels(const Size& size) {
    const float scale = getContentScaleFactor();
    SDL_SetWindowSize(_window, std::max(numberCast<int>(size.width / scale), 1),
                      std::max(numberCast<int>(size.height / scale), 1));
    setNeedsLayout();
}

float Window::getContentScaleFactor() const {
    int width = 0;
    SDL_GetWindowSize(_window, &width, nullptr);
    return width > 0 ? getSizeInPixels().width / width : 1;
}

void Window::dispatchEvents(InputListener& input, WindowListener& listener) {
    updateKeyboard(input);
    for (SDL_Event event; SDL_PollEvent(&event);) {
        dispatchWindowEvent(event, listener);
        dispatchPointerEvent(event, input);
        if (_keyboardShown) dispatchTextEvent(event, input);
        updateKeyboard(input);
    }
    if (const auto reading = Accelerometer::getInstance().poll()) input.accelerated(*reading);
    if (std::exchange(_needsLayout, false)) listener.windowLaidOut();
}

void Window::updateKeyboard(InputListener& input) {
    if (_keyboardShown == _keyboardWanted) return;
    _keyboardShown = _keyboardWanted;
    _composing = false;
    _keyboardShown ? SDL_StartTextInput() : SDL_StopTextInput();
    input.keyboardChanged(_keyboardShown);
}

void Window::dispatchWindowEvent(const SDL_Event& event, WindowListener& listener) {
    if (event.type == SDL_QUIT) listener.quitRequested();
    if (event.type == SDL_APP_LOWMEMORY) listener.memoryIsLow();
    if (event.type == SDL_DROPTEXT || event.type == SDL_DROPFILE) {
        const std::unique_ptr<char, decltype(&SDL_free)> text(event.drop.file, SDL_free);
        listener.urlReceived(text.get());
    }
    if (event.type != SDL_WINDOWEVENT) return;

    // Focus plays no part: without a window manager it may never come.
    switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!std::exchange(_minimized, true)) listener.windowMinimized();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (std::exchange(_minimized, false)) listener.windowRestored();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: setNeedsLayout(); break;
        default: break;
    }
}

void Window::dispatchPointerEvent(const SDL_Event& event, InputListener& input) {
    const auto mouse = [&](FingerPhase phase, int x, int y) {
        const float scale = getContentScaleFactor();
        dispatchFinger(phase, {kMouseFinger, x * scale, y * scale}, input);
    };
    const auto finger = [&](FingerPhase phase) {
        const Size size = getSizeInPixels();
        const SDL_TouchFingerEvent& touch = event.tfinger;
        dispatchFinger(phase, {touch.fingerId, touch.x * size.width, touch.y * size.height}, input);
    };

    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            mouse(event.type == SDL_MOUSEBUTTONDOWN ? FingerPhase::Began : FingerPhase::Ended, event.button.x,
                  event.button.y);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.state & SDL_BUTTON_LMASK) mouse(FingerPhase::Moved, event.motion.x, event.motion.y);
            break;
        case SDL_FINGERDOWN: finger(FingerPhase::Began); break;
        case SDL_FINGERMOTION: finger(FingerPhase::Moved); break;
        case SDL_FINGERUP: finger(FingerPhase::Ended); break;
        default: break;
    }
}

void Window::dispatchFinger(FingerPhase phase, const Finger& finger, InputListener& input) {
    if (phase == FingerPhase::Began && std::exchange(_composing, false)) {
        // A touch commits the composition. The restart keeps the input method from committing it again.
        SDL_StopTextInput();
        SDL_StartTextInput();
        input.unmarkText();
    }
    input.fingerChanged(phase, finger);
}

void Window::dispatchTextEvent(const SDL_Event& event, InputListener& input) {
    if (event.type == SDL_TEXTEDITING) {
        _composing = event.edit.text[0] != '\0';
        input.setMarkedText(event.edit.text);
    } else if (event.type == SDL_TEXTINPUT) {
        _composing = false;
        input.insertText(event.text.text);
    } else if (event.type == SDL_KEYDOWN && !_composing) {
        const SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_BACKSPACE) input.deleteBackward();
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER) input.insertText("\n");
    }
}

}  // namespace engine
