#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

namespace engine {

/// One living particle. A delta is the change in a second.
struct Particle {
    Vec2 position;       ///< In the emitter's space, as if the emitter had never moved.
    Vec2 startPosition;  ///< Where the emitter was at the particle's birth.
    Color4F color;
    Color4F colorDelta;
    float size = 0;
    float sizeDelta = 0;
    float rotation = 0;
    float rotationDelta = 0;
    float timeToLive = 0;
    unsigned atlasIndex = 0;  ///< Its quad within the emitter's range of a batch.

    // Gravity mode
    Vec2 direction;
    float radialAccel = 0;
    float tangentialAccel = 0;

    // Radius mode; the angles are in radians
    float angle = 0;
    float angularSpeed = 0;
    float radius = 0;
    float radiusDelta = 0;
};

/// A quantity that each particle draws for itself, evenly from `base - variance` to `base + variance`.
template <class T>
struct Varying {
    T base{};
    T variance{};
};

/// What an emitter makes its particles from. Times are in seconds, lengths in points and angles in degrees.
struct EmitterSettings {
    enum class Mode { GRAVITY, RADIUS };

    /// As the duration, emits for ever.
    static constexpr float kForever = -1;
    /// As the end size or end radius, keeps the start value.
    static constexpr float kUnchanged = -1;

    Mode mode = Mode::GRAVITY;
    float duration = 0;
    float emissionRate = 0;
    Varying<Vec2> position{};
    Varying<float> life{};
    Varying<float> angle{};  ///< Counter-clockwise from the x axis.
    Varying<float> startSize{};
    Varying<float> endSize{};
    Varying<Color4F> startColor{};
    Varying<Color4F> endColor{};
    Varying<float> startSpin{};
    Varying<float> endSpin{};
    int yCoordFlipped = 1;  ///< Multiplies all vertical motion.

    // Gravity mode
    Vec2 gravity{};
    Varying<float> speed{};
    Varying<float> radialAccel{};
    Varying<float> tangentialAccel{};
    bool rotationIsDir = false;

    // Radius mode
    Varying<float> startRadius{};
    Varying<float> endRadius{};
    Varying<float> rotatePerSecond{};
};

}  // namespace engine
