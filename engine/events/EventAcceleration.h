#pragma once

#include "engine/events/Event.h"

namespace engine {

/// One accelerometer sample, in units of gravity.
class Acceleration : public Ref {
public:
    double x = 0;
    double y = 0;
    double z = 0;
    double timestamp = 0;  ///< In seconds.
};

/// Carries its own copy of a sample.
class EventAcceleration : public Event {
public:
    explicit EventAcceleration(const Acceleration& sample) : Event(Type::Acceleration) {
        _sample.x = sample.x;
        _sample.y = sample.y;
        _sample.z = sample.z;
        _sample.timestamp = sample.timestamp;
    }

    Acceleration* getAcceleration() { return &_sample; }

private:
    Acceleration _sample;
};

}  // namespace engine
