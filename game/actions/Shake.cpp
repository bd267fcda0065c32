/*
 * Draws a new random position around the saved start at each update, so the displacements never
 * add up, and restores that start in `stop`.
 */
#include "game/actions/Shake.h"

#include <ctime>

#include "engine/scene/Node.h"

Shake* Shake::create(float duration, float strengthX, float strengthY) {
    return engine::makeInitialized<Shake>(&Shake::initWithDuration, duration, strengthX, strengthY);
}

Shake::Shake() : _random(static_cast<std::uint32_t>(std::time(nullptr))) {}

bool Shake::initWithDuration(float duration, float strengthX, float strengthY) {
    _givenDuration = duration;
    _strength = {strengthX, strengthY};
    return ActionInterval::initWithDuration(duration);
}

void Shake::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    // Taken at each start, so a target that has moved since is shaken around its new place.
    if (target) _startPosition = target->getPosition();
}

void Shake::update(float) {
    const float x = drawAround(_startPosition.x, _strength.x);
    const float y = drawAround(_startPosition.y, _strength.y);
    if (_target) _target->setPosition(engine::Vec2(x, y));
}

void Shake::stop() {
    // Put back before the base class ends the action, while the target is still at hand.
    if (_target) _target->setPosition(_startPosition);
    ActionInterval::stop();
}

float Shake::drawAround(float centre, float strength) {
    const double lower = centre - strength;
    const double upper = centre + strength;
    // Centre 100 and strength 5 give 95 + 10 * r, with r from 0 up to 1.
    return static_cast<float>(lower + (upper - lower) * std::generate_canonical<double, 53>(_random));
}
