#pragma once

#include <memory>
#include <optional>

#include "engine/platform/Input.h"

namespace engine {

/// The machine's first accelerometer, if it has one.
class Accelerometer {
public:
    /// How the picture lies on the device.
    enum class Orientation { Portrait, PortraitUpsideDown, LandscapeRight, LandscapeLeft };

    static Accelerometer& getInstance();
    /// From the axes of the device to those of the picture.
    static AccelerometerReading turn(const AccelerometerReading& reading, Orientation orientation);

    ~Accelerometer();

    void setEnabled(bool enabled);
    void setInterval(float seconds) { _interval = seconds; }
    /// A reading, when the sensor is on and the interval has passed since the last.
    std::optional<AccelerometerReading> poll();

private:
    struct Sensor;

    Accelerometer();

    std::unique_ptr<Sensor> _sensor;
    double _interval = 0;
    double _lastTimestamp = 0;
};

}  // namespace engine
