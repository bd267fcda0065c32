#pragma once

#include <string>

#include "engine/actions/easing/EaseActions.h"
#include "engine/renderer/textures/SpriteFrame.h"
#include "engine/scene/Node.h"

/// The actions that timelines need beside the engine's own.
namespace builder {

/// Interpolates the raw angle: from 350 to 10 is the long way round, and from 0 to 720 two turns.
template <float (engine::Node::*getAngle)() const, void (engine::Node::*setAngle)(float)>
class AngleTween : public engine::ActionInterval {
public:
    static AngleTween* create(float duration, float angle) {
        return engine::makeAutoreleased<AngleTween>(duration, angle);
    }

    AngleTween(float duration, float angle) : ActionInterval(duration), _destination(angle) {}

    AngleTween* clone() const override { return create(_duration, _destination); }
    AngleTween* reverse() const override { return nullptr; }

    void startWithTarget(engine::Node* target) override {
        ActionInterval::startWithTarget(target);
        if (target) _start = (target->*getAngle)();
    }

    void update(float t) override {
        if (engine::Node* target = _target) (target->*setAngle)(_start + (_destination - _start) * t);
    }

private:
    float _start = 0;
    float _destination;
};

using CCBRotateTo = AngleTween<&engine::Node::getRotation, &engine::Node::setRotation>;
using CCBRotateXTo = AngleTween<&engine::Node::getRotationSkewX, &engine::Node::setRotationSkewX>;
using CCBRotateYTo = AngleTween<&engine::Node::getRotationSkewY, &engine::Node::setRotationSkewY>;

/// Does nothing without a frame, or to a node that is no sprite.
void showSpriteFrame(engine::Node* node, engine::SpriteFrame* frame);

class CCBSetSpriteFrame : public engine::ActionInstant {
public:
    static CCBSetSpriteFrame* create(engine::SpriteFrame* frame) {
        return engine::makeAutoreleased<CCBSetSpriteFrame>(frame);
    }

    explicit CCBSetSpriteFrame(engine::SpriteFrame* frame) : _frame(frame) {}

    CCBSetSpriteFrame* clone() const override { return create(_frame); }
    CCBSetSpriteFrame* reverse() const override { return clone(); }
    void update(float /*t*/) override { showSpriteFrame(_target, _frame); }

private:
    engine::RefPtr<engine::SpriteFrame> _frame;
};

class CCBSoundEffect : public engine::ActionInstant {
public:
    static CCBSoundEffect* create(std::string file, float pitch, float pan, float gain) {
        return engine::makeAutoreleased<CCBSoundEffect>(std::move(file), pitch, pan, gain);
    }

    CCBSoundEffect(std::string file, float pitch, float pan, float gain)
        : _file(std::move(file)), _pitch(pitch), _pan(pan), _gain(gain) {}

    CCBSoundEffect* clone() const override { return create(_file, _pitch, _pan, _gain); }
    CCBSoundEffect* reverse() const override { return clone(); }
    void update(float t) override;

private:
    std::string _file;
    float _pitch;
    float _pan;
    float _gain;
};

/// Jumps to the end of its action on the first step, and stays there for the action's duration.
class CCBEaseInstant : public engine::ActionEase {
public:
    static CCBEaseInstant* create(ActionInterval* action) {
        return engine::makeInitialized<CCBEaseInstant>(&ActionEase::initWithAction, action);
    }

    /// The copy drives the very same inner action.
    CCBEaseInstant* clone() const override { return create(const_cast<CCBEaseInstant*>(this)->getInnerAction()); }
    CCBEaseInstant* reverse() const override { return create(reversedInner()); }
    void update(float t) override { ActionEase::update(t < 0 ? 0 : 1); }
};

}  // namespace builder
