#pragma once

#include <random>

#include "engine/actions/Action.h"
#include "engine/math/Vec2.h"

/// Jitters its target around the position it started from, and puts it back there on completion.
class Shake : public engine::ActionInterval {
public:
    /// A strength is the largest displacement along an axis.
    static Shake* create(float duration, float strength) { return create(duration, strength, strength); }
    static Shake* create(float duration, float strengthX, float strengthY);

    Shake();
    bool initWithDuration(float duration, float strengthX, float strengthY);

    Shake* clone() const override { return create(_givenDuration, _strength.x, _strength.y); }
    Shake* reverse() const override { return clone(); }
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    float drawAround(float centre, float strength);

    engine::Vec2 _startPosition;
    engine::Vec2 _strength;
    float _givenDuration = 0;
    std::mt19937 _random;  ///< Seeded with the second of its making, so shakes made together move together.
};
