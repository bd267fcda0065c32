/*
 * Reads the accelerometer through SDL on demand. setEnabled opens or closes the sensor. poll,
 * called as often as the caller likes, drops calls that come too early, scales the reading to
 * units of gravity and turns it to match how the display lies. The one shared instance holds the
 * open sensor and the time of the last reading.
 */
#include "engine/platform/Accelerometer.h"

#include <SDL.h>

namespace engine {
namespace {

Accelerometer::Orientation displayOrientation() {
    switch (SDL_GetDisplayOrientation(0)) {
        case SDL_ORIENTATION_PORTRAIT_FLIPPED: return Accelerometer::Orientation::PortraitUpsideDown;
        case SDL_ORIENTATION_LANDSCAPE: return Accelerometer::Orientation::LandscapeRight;
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return Accelerometer::Orientation::LandscapeLeft;
        default: return Accelerometer::Orientation::Portrait;
    }
}

}  // namespace

struct Accelerometer::Sensor {
    SDL_Sensor* handle;

    ~Sensor() { SDL_SensorClose(handle); }
};

Accelerometer& Accelerometer::getInstance() {
    static Accelerometer accelerometer;
    return accelerometer;
}

Accelerometer::Accelerometer() = default;
Accelerometer::~Accelerometer() = default;

AccelerometerReading Accelerometer::turn(const AccelerometerReading& reading, Orientation orientation) {
    const auto [x, y, z, timestamp] = reading;
    switch (orientation) {
        case Orientation::PortraitUpsideDown: return {-y, -x, z, timestamp};  // Also swaps the axes; games expect it.
        // Device axes (1, 0) become picture axes (0, 1); z points out of the screen and is never
        // changed.
        case Orientation::LandscapeRight: return {-y, x, z, timestamp};
        case Orientation::LandscapeLeft: return {y, -x, z, timestamp};
        default: return reading;
    }
}

void Accelerometer::setEnabled(bool enabled) {
    // Closes an open sensor first, so disabling, or failing below, leaves null and poll answers
    // nothing.
    _sensor.reset();
    if (!enabled || (!SDL_WasInit(SDL_INIT_SENSOR) && SDL_InitSubSystem(SDL_INIT_SENSOR) != 0)) return;
    for (int index = 0; index < SDL_NumSensors() && !_sensor; ++index) {
        if (SDL_SensorGetDeviceType(index) != SDL_SENSOR_ACCEL) continue;
        // A sensor that fails to open leaves _sensor null, so the search goes on to the next
        // accelerometer.
        if (SDL_Sensor* handle = SDL_SensorOpen(index)) _sensor = std::make_unique<Sensor>(handle);
    }
}

std::optional<AccelerometerReading> Accelerometer::poll() {
    const double now = SDL_GetTicks64() / 1000.0;
    float force[3];
    // The sensor is read last. With an interval of 0.1 and a last reading at 2.00, a poll at 2.05
    // stops before the read. A failed read leaves _lastTimestamp alone, so the next poll tries
    // again at once.
    if (!_sensor || now - _lastTimestamp < _interval || SDL_SensorGetData(_sensor->handle, force, 3) != 0) return {};
    _lastTimestamp = now;

    // SDL measures the force that holds the device up; the engine wants the pull of gravity.
    constexpr double kScale = -1 / SDL_STANDARD_GRAVITY;
    return turn({force[0] * kScale, force[1] * kScale, force[2] * kScale, now}, displayOrientation());
}

}  // namespace engine
