#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

/// A finger on the surface, in pixels from the top left.
struct Finger {
    std::intptr_t id;  ///< Any value that stays the same while the finger is down.
    float x;
    float y;
};

enum class FingerPhase { Began, Moved, Ended, Cancelled };

/// In units of gravity, along the axes of the picture.
struct AccelerometerReading {
    double x;
    double y;
    double z;
    double timestamp;
};

/// Hears what the player does to the window.
class InputListener {
public:
    virtual ~InputListener() = default;

    virtual void fingerChanged(FingerPhase phase, const Finger& finger) = 0;
    virtual void insertText(std::string_view text) = 0;
    virtual void deleteBackward() = 0;
    /// Text still being composed; each call replaces the last.
    virtual void setMarkedText(std::string_view text) = 0;
    /// The composition has ended as it stands.
    virtual void unmarkText() = 0;
    virtual void keyboardChanged(bool shown) = 0;
    virtual void accelerated(const AccelerometerReading& reading) = 0;
};

}  // namespace engine
