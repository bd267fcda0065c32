#pragma once

#include <string>

#include "engine/platform/Input.h"

namespace engine {

/// Carries the window's input into the engine: fingers to the Director's view, text and the keyboard's comings and
/// goings to the `IMEDispatcher`, and accelerometer readings to the event dispatcher.
class InputRouter : public InputListener {
public:
    void fingerChanged(FingerPhase phase, const Finger& finger) override;
    void insertText(std::string_view text) override;
    void deleteBackward() override;
    void setMarkedText(std::string_view text) override { _markedText = text; }
    void unmarkText() override;
    void keyboardChanged(bool shown) override;
    void accelerated(const AccelerometerReading& reading) override;

private:
    std::string _markedText;
};

}  // namespace engine
