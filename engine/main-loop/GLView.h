#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/events/EventTouch.h"
#include "engine/foundation/Ref.h"
#include "engine/foundation/RefPtr.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/platform/GLContextAttrs.h"
#include "engine/platform/Input.h"

namespace engine {

/// How the design resolution is fitted to the frame. Scripts pass the numbers.
enum class ResolutionPolicy {
    STRETCH,       ///< Each axis has its own scale.
    COVER,         ///< Fills the frame, and crops the design.
    FIT,           ///< Shows the whole design, between borders.
    MATCH_HEIGHT,  ///< Keeps the design's height, and changes its width to the frame's proportions.
    MATCH_WIDTH,
    UNSET,
};

/// The surface that the engine draws into. Maps between the frame, in pixels, and the design resolution that scenes
/// are laid out in, in points, and turns the platform's fingers into touch events.
class GLView : public Ref {
public:
    /// What the next window is opened with.
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // What the platform supplies

    virtual void end() = 0;
    virtual bool isOpenGLReady() const = 0;
    virtual void swapBuffers() = 0;
    virtual void setIMEKeyboardState(bool open) = 0;
    virtual bool windowShouldClose() const { return false; }
    /// For platforms that do not deliver their input between frames.
    virtual void pollEvents() {}
    virtual void setFrameZoomFactor(float) {}
    virtual float getFrameZoomFactor() const { return 1; }
    virtual int getRetinaFactor() const { return 1; }
    virtual bool setContentScaleFactor(float) { return false; }
    virtual float getContentScaleFactor() const { return 1; }
    virtual bool isRetinaDisplay() const { return false; }

    const std::string& getViewName() const { return _viewName; }
    void setViewName(const std::string& name) { _viewName = name; }

    // Frame and design resolution

    const Size& getFrameSize() const { return _frameSize; }
    /// Sets the design resolution to the same size, and recomputes nothing.
    void setFrameSize(float width, float height);
    const Size& getDesignResolutionSize() const { return _designSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    /// Pixels for each point.
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    /// Where the design lies in the frame, in pixels.
    const Rect& getViewPortRect() const { return _viewport; }

    /// The part of the design that is inside the frame.
    Rect getVisibleRect() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    void setViewPortInPoints(float x, float y, float width, float height);
    void setScissorInPoints(float x, float y, float width, float height);
    bool isScissorEnabled() const;
    Rect getScissorRect() const;

    // Touches. Each call sends one event; unknown fingers, and those beyond `EventTouch::kMaxTouches`, are dropped.

    void handleTouchesBegin(std::span<const Finger> fingers);
    void handleTouchesMove(std::span<const Finger> fingers);
    void handleTouchesEnd(std::span<const Finger> fingers);
    void handleTouchesCancel(std::span<const Finger> fingers);
    /// The touches that are down, by id.
    std::vector<Touch*> getAllTouches() const;

protected:
    float _scaleX = 1;
    float _scaleY = 1;

private:
    struct TouchSlot {
        std::intptr_t finger = 0;
        RefPtr<Touch> touch;  ///< Null while the slot is free.
    };

    void updateDesignResolutionSize();
    std::array<int, 4> toPixels(float x, float y, float width, float height) const;
    TouchSlot* findSlot(std::intptr_t finger);
    TouchSlot* takeFreeSlot(std::intptr_t finger);
    void handleTouches(EventTouch::EventCode code, std::span<const Finger> fingers);

    std::string _viewName;
    Size _frameSize;
    Size _designSize;
    Rect _viewport;
    ResolutionPolicy _policy = ResolutionPolicy::UNSET;
    std::array<TouchSlot, EventTouch::kMaxTouches> _touches;
};

}  // namespace engine
