/*
 * Steps a number between two limits, once for a tap on either half and repeatedly while one is
 * held. A touch entering the control starts a timer whose ticks step towards the pressed half;
 * leaving, lifting, cancelling or exiting the scene goes through `letGo`, which stops it. Steps
 * end in `setValueWithSendingEvent`, which applies the limits, recolours the signs and may send
 * the event.
 */
#include "engine/extension-controls/ControlStepper.h"

#include "engine/extension-controls/ControlUtils.h"
#include "engine/main-loop/Scheduler.h"

namespace engine::extension {
namespace {

constexpr Color3B kCanStep(55, 55, 55);
constexpr Color3B kAtItsEnd(147, 147, 147);

// Holding steps at every third tick at first, and then at each.
constexpr float kTickInterval = 0.15f;
constexpr int kTicksOfASlowStep = 3;
// Has to be a multiple of `kTicksOfASlowStep`: the tick count stops here, and only then does each
// later tick step.
constexpr int kSlowTicks = 12;

}  // namespace

ControlStepper* ControlStepper::create(Sprite* minus, Sprite* plus) {
    return makeInitialized<ControlStepper>(&ControlStepper::initWithMinusSpriteAndPlusSprite, minus, plus);
}

bool ControlStepper::initWithMinusSpriteAndPlusSprite(Sprite* minus, Sprite* plus) {
    if (!minus || !plus || !Control::init()) return false;
    // Written directly, since setting the limits through their methods would send events.
    _value = _minimum = 0;
    _maximum = 100;
    _step = 1;
    _continuous = true;
    _wraps = false;
    ignoreAnchorPointForPosition(false);

    const Size left = minus->getContentSize();
    const float rightWidth = plus->getContentSize().width;
    _minus = addHalf(minus, "-", {left.width / 2, left.height / 2});
    _plus = addHalf(plus, "+", {left.width + rightWidth / 2, left.height / 2});
    colorLabels();
    setContentSize({left.width + rightWidth,
                    ControlUtils::RectUnion(minus->getBoundingBox(), plus->getBoundingBox()).size.height});
    return true;
}

ControlStepper::Half ControlStepper::addHalf(Sprite* sprite, const char* sign, const Vec2& position) {
    const Half half{sprite, Label::createWithSystemFont(sign, "CourierNewPSMT", 40)};
    half.label->setPosition(ControlUtils::middleOf(*sprite));
    sprite->setPosition(position);
    addChild(sprite);
    sprite->addChild(half.label);
    return half;
}

void ControlStepper::setValueWithSendingEvent(double value, bool send) {
    // Negated so that NaN counts as too low as well. Wrapping drops the excess: with limits of 0
    // and 100, 90 plus a step of 30 lands on 0, not on 20.
    if (!(value >= _minimum)) {
        value = _wraps ? _maximum : _minimum;
    } else if (value > _maximum) {
        value = _wraps ? _minimum : _maximum;
    }
    _value = value;
    colorLabels();
    if (send) sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlStepper::colorLabels() {
    if (_minus.label) _minus.label->setColor(!_wraps && _value == _minimum ? kAtItsEnd : kCanStep);
    if (_plus.label) _plus.label->setColor(!_wraps && _value == _maximum ? kAtItsEnd : kCanStep);
}

void ControlStepper::setMinimumValue(double value) {
    _minimum = value;
    setValue(_value);
}

void ControlStepper::setMaximumValue(double value) {
    _maximum = value;
    setValue(_value);
}

void ControlStepper::setWraps(bool wraps) {
    _wraps = wraps;
    setValue(_value);
}

void ControlStepper::startAutorepeat() {
    stopAutorepeat();
    // The first tick, after 0.45 seconds, raises this to 0 and so steps.
    _repeatTicks = -1;
    schedule(&ControlStepper::update, kTickInterval, kRepeatForever, kTickInterval * kTicksOfASlowStep);
}

void ControlStepper::stopAutorepeat() {
    unschedule(&ControlStepper::update);
}

// Counts 0, 3, 6, 9 and 12 step, 0.45 seconds apart. The count then stays at 12, so each further
// tick steps, 0.15 seconds apart.
void ControlStepper::update(float) {
    if (_repeatTicks < kSlowTicks) ++_repeatTicks;
    if (_repeatTicks % kTicksOfASlowStep != 0 || _pressed == Part::NONE) return;
    setValueWithSendingEvent(steppedTowards(_pressed), _continuous);
}

ControlStepper::Part ControlStepper::partAt(const Vec2& location) const {
    return _minus.sprite && location.x < _minus.sprite->getContentSize().width ? Part::MINUS : Part::PLUS;
}

void ControlStepper::updateLayoutUsingTouchLocation(const Vec2& location) {
    const Part part = partAt(location);
    const bool canStep = part == Part::MINUS ? _value > _minimum : _value < _maximum;
    // `NONE` leaves both halves white and makes the timer's ticks do nothing until a move presses
    // a half again.
    press(canStep ? part : Part::NONE);
}

void ControlStepper::press(Part part) {
    _pressed = part;
    if (_minus.sprite) _minus.sprite->setColor(part == Part::MINUS ? Color3B::GRAY : Color3B::WHITE);
    if (_plus.sprite) _plus.sprite->setColor(part == Part::PLUS ? Color3B::GRAY : Color3B::WHITE);
}

void ControlStepper::letGo() {
    _touchInside = false;
    press(Part::NONE);
    stopAutorepeat();
}

bool ControlStepper::onTouchBegan(Touch* touch, Event* event) {
    if (!takesTouch(touch)) return false;
    // Cleared so that the move below counts as an entry and starts the timer.
    _touchInside = false;
    onTouchMoved(touch, event);
    return true;
}

void ControlStepper::onTouchMoved(Touch* touch, Event*) {
    if (!isTouchInside(touch)) return letGo();
    updateLayoutUsingTouchLocation(getTouchLocation(touch));
    if (!std::exchange(_touchInside, true)) startAutorepeat();
}

void ControlStepper::onTouchEnded(Touch* touch, Event*) {
    letGo();
    // A quick tap gets its only step here, as the timer has not ticked yet. After a hold this step
    // comes on top of the repeated ones, and it sends the event even when those do not.
    if (isTouchInside(touch)) setValue(steppedTowards(partAt(getTouchLocation(touch))));
}

void ControlStepper::onExit() {
    letGo();  // Outside the scene it will not hear the finger lift.
    Control::onExit();
}

}  // namespace engine::extension
